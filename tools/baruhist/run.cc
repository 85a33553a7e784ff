/*
 * Parses the arguments into Options and hands them to the one command they name, passing its exit
 * status back. Arguments that do not parse end the run before any command starts.
 */
#include "tools/baruhist/run.h"

#include "common/program_info.h"
#include "tools/baruhist/command_line.h"
#include "tools/baruhist/commands.h"

namespace baruhist {

int runBaruhist(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  Options options;
  if (std::string problem = parseCommandLine(args, options); !problem.empty()) {
    err << "baruhist: " << problem << " (baruhist --help for usage)\n";
    return kExitTrouble;
  }
  switch (options.command) {
    case Command::kShow:
      return runShow(options, out, err);
    case Command::kCheck:
      return runCheck(options, out, err);
    case Command::kDiff:
      return runDiff(options, out, err);
    case Command::kRemap:
      return runRemap(options, out, err);
    case Command::kVersion:
      out << common::versionLine("baruhist");
      return kExitOk;
    // Help leaves the switch and is answered below, on the output stream and with a success
    // status.
    case Command::kHelp:
      break;
  }
  out << helpText();
  return kExitOk;
}

}  // namespace baruhist
