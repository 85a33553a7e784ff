// The run sequence of db2baru: settings, then the loader, then the closing
// lines. Every message goes to standard output.
#pragma once

namespace db2baru {

// Runs one term in the working directory. Returns the exit status: 0 after a
// complete run, otherwise the error kind (or kNoTermRead) whose line has been
// printed.
[[nodiscard]] int run();

}  // namespace db2baru
