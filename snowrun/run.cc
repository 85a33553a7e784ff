/*
 * Takes the arguments through parsing, settings and the search for programs, then hands one
 * command to a Cycle and returns its status. Each step needs the one before it, and a failure in
 * any of them ends with kUsageOrSettings.
 */
#include "snowrun/run.h"

#include <ctime>
#include <iostream>

#include "common/file_io.h"
#include "snowrun/command_line.h"
#include "snowrun/cycle.h"

namespace snowrun {

int runSnowrun(const std::vector<std::string>& args) {
  CommandLine line;
  if (std::string problem = parseCommandLine(args, line); !problem.empty()) {
    std::cerr << "snowrun: " << problem << " (snowrun --help for usage)\n";
    return kUsageOrSettings;
  }
  Settings settings;
  if (std::string problem = loadSettings(line.settingsPath, settings); !problem.empty()) {
    std::cerr << "snowrun: " << problem << "\n";
    return kUsageOrSettings;
  }
  Programs programs;
  const std::string missing = findPrograms(settings, common::ownExecutablePath(), programs);
  Log log;
  Cycle cycle(settings, programs, log);
  // Comes before the check for missing programs, so a report can be had even when some were not
  // found.
  if (line.command == Command::kStatus) return cycle.status(std::cout, std::time(nullptr));
  if (!missing.empty()) {
    std::cerr << "snowrun: " << missing << "\n";
    return kUsageOrSettings;
  }
  // Only catchup passes the term on as an optional; the other three dereference it and rely on
  // parseCommandLine having set it.
  switch (line.command) {
    case Command::kTerm:
      return cycle.term(*line.term, line.acceptOutage);
    case Command::kRerun:
      return cycle.rerun(*line.term, line.acceptOutage);
    case Command::kProducts:
      return cycle.products(*line.term);
    case Command::kCatchup:
      return cycle.catchup(line.term, line.acceptOutage, std::time(nullptr));
    case Command::kStatus:
      break;
  }
  return kDone;
}

}  // namespace snowrun
