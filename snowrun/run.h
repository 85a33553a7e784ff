// The whole program after --help and --version: the command line, the settings, the command.
#pragma once

#include <string>
#include <vector>

namespace snowrun {

// Returns the exit status (an ExitStatus of cycle.h).
int runSnowrun(const std::vector<std::string>& args);

}  // namespace snowrun
