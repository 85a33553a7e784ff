// The four commands. Each writes its answer to out and a failure to do its
// job to err, and returns the exit status.
#pragma once

#include <ostream>

#include "tools/baruhist/command_line.h"

namespace baruhist {

enum ExitStatus : int {
  kExitOk = 0,     // done; check: well formed; diff: byte-identical; remap: written
  kExitFound = 1,  // check found a problem; diff found differences
  kExitTrouble =
      2,  // bad arguments, a file that cannot be read, a malformed history for show or diff
};

int runShow(const Options& options, std::ostream& out, std::ostream& err);
int runCheck(const Options& options, std::ostream& out, std::ostream& err);
int runDiff(const Options& options, std::ostream& out, std::ostream& err);
int runRemap(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace baruhist
