// baruhist: shows, checks and compares history files.
#pragma once

#include <ostream>
#include <span>
#include <string>

namespace baruhist {

// Runs the command of args (the arguments after the program name). Answers go
// to out; a failure to do the job goes to err as one line. Returns the exit
// status (see ExitStatus in commands.h).
int runBaruhist(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace baruhist
