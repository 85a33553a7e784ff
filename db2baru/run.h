// The run sequence of db2baru: settings, then the loader, then the closing
// lines. Progress and the one error line go to standard output; a failure
// adds a line on standard error that names its cause ("db2baru: 127.0.0.1:
// can't connect", "db2baru: ./db2baru.nl line 3: DBNAME value 'SNOWDB' is
// longer than its 4 characters"), unless it was explained there already.
#pragma once

#include "common/mod_errors.h"

namespace db2baru {

// Runs one term in the working directory. Returns the exit status: 0 after a
// complete run, otherwise the error kind (or kNoTermRead) whose line has been
// printed.
common::ErrorKind run();

}  // namespace db2baru
