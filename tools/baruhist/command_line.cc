/*
 * Turns the arguments after the program name into an Options, or into one line that says what is
 * wrong. The first word picks a row of kCommands; each later argument is a file name or an option,
 * and an option passes allowed(), takesValue() and parseOption() in that order, since each relies
 * on the checks before it. The rules that need the whole line, the number of files and --profile
 * with --station, come after the loop because options may stand anywhere.
 */
#include "tools/baruhist/command_line.h"

#include <string_view>

#include "common/list_reader.h"

namespace baruhist {
namespace {

struct CommandInfo {
  std::string_view name;
  Command command;
  // The exact number of file names the command needs.
  std::size_t files;
};

// A new command needs its row here, its options in allowed() and its lines in helpText(), which
// are kept in step by hand. Without a case in allowed() it takes no options.
constexpr CommandInfo kCommands[] = {
    {"show", Command::kShow, 1},
    {"check", Command::kCheck, 1},
    {"diff", Command::kDiff, 2},
    {"remap", Command::kRemap, 4},
};

bool allowed(Command command, std::string_view option) {
  switch (command) {
    case Command::kShow:
      return option == "--input" || option == "--station" || option == "--profile" ||
             option == "--csv";
    case Command::kCheck:
      return option == "--stations";
    // diff and remap take no options; kHelp and kVersion do not get here, having no row in
    // kCommands.
    default:
      return false;
  }
}

// Has to agree with parseOption(): a flag listed here by mistake would swallow the argument behind
// it.
bool takesValue(std::string_view option) {
  return option == "--input" || option == "--station" || option == "--stations";
}

// Stores an option that allowed() has passed. The last branch takes whatever is left as
// --stations, so an unchecked name would end up there. A repeated option overwrites its earlier
// value.
std::string parseOption(std::string_view option, const std::string& value, Options& options) {
  // Filled by the condition that parses it below. The options without a number have to be tested
  // before that condition, or their values would be refused as no integers.
  std::int32_t number = 0;
  if (option == "--input") {
    if (value.empty()) return "--input needs a file name";
    options.inputPath = value;
  } else if (option == "--profile") {
    options.profile = true;
  } else if (option == "--csv") {
    options.csv = true;
  } else if (common::parseListInteger(value, number) != 0) {
    return std::string(option) + " needs an integer, not '" + value + "'";
  } else if (option == "--station") {
    options.station = number;
  } else {
    if (number < 0) return "--stations needs a count of 0 or more, not " + value;
    options.stations = number;
  }
  return "";
}

}  // namespace

const char* helpText() {
  return R"(Usage: baruhist show HISTORY [--input MODEL_INPUT] [--station N] [--profile] [--csv]
       baruhist check HISTORY [--stations N]
       baruhist diff A B
       baruhist remap OLD_STATIONS NEW_STATIONS HISTORY NEW_HISTORY
       baruhist --help | -h | --version

Looks inside a history file of barucalc. Options may stand before, between or
after the files, as --name VALUE or --name=VALUE.

Commands:
  show    one line per entry: depth (cm), swe (mm), mean density (kg/m3) and
          the share of cold-laid cells. --input pairs the entries with the
          stations of a model input file by position; --station N picks one
          entry (by station number with --input, else by position); --profile
          lists its cells from the surface down; --csv writes comma-separated
          values with every digit.
  check   whether the history is whole and sane, or its first problem with the
          entry and byte offset; --stations N: the entries a run needs.
  diff    the entries that differ between two histories, and where first.
  remap   the history rebuilt for a new station list, by station number:
          kept stations keep their profiles, new ones start without snow,
          removed ones are listed; NEW_HISTORY is written whole or not at
          all, and never over one of the inputs.

Exit status:
  0 done (check: well formed; diff: byte-identical; remap: written); 1 check found a problem,
  or diff found differences; 2 bad arguments, a file that cannot be read, or a
  malformed history for show or diff.

See man baruhist(1).
)";
}

std::string parseCommandLine(std::span<const std::string> args, Options& options) {
  // Drops what an earlier parse left, and sets kHelp, which the return for --help below relies on.
  options = Options();
  if (args.empty()) return "no command given (show, check, diff or remap)";
  // Help and version count only as the first argument; "show --help" is an unknown option.
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") return "";
  if (args[0] == "--version") {
    options.command = Command::kVersion;
    return "";
  }

  const CommandInfo* info = nullptr;
  for (const CommandInfo& candidate : kCommands) {
    if (args[0] == candidate.name) info = &candidate;
  }
  if (info == nullptr) return "unknown command '" + args[0] + "' (show, check, diff or remap)";
  options.command = info->command;
  const std::string prefix = std::string(info->name) + ": ";

  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A single dash makes no option, so "-x" is a file name, while a file named "--x" has to be
    // given as "./--x".
    if (arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
      options.files.push_back(arg);
      continue;
    }
    // The first '=' splits, so "--input=a=b" gives the value "a=b". Without one, find() returns
    // npos and substr() takes the whole argument.
    const std::size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    if (!allowed(info->command, name)) return prefix + "unknown option " + name;
    std::string value;
    if (equals != std::string::npos) {
      if (!takesValue(name)) return prefix + name + " takes no value";
      value = arg.substr(equals + 1);
    } else if (takesValue(name)) {
      // The next argument is the value whatever it looks like: "--input --csv" names a file
      // "--csv". The increment also keeps the loop from reading it again.
      if (++i == args.size()) return prefix + name + " needs a value";
      value = args[i];
    }
    if (std::string problem = parseOption(name, value, options); !problem.empty()) {
      return prefix + problem;
    }
  }

  if (options.files.size() != info->files) {
    if (info->command == Command::kRemap) {
      return prefix + "needs OLD_STATIONS NEW_STATIONS HISTORY NEW_HISTORY";
    }
    return prefix + (info->files == 1 ? "needs one history file" : "needs two history files");
  }
  if (options.profile && !options.station) return prefix + "--profile needs --station N";
  return "";
}

}  // namespace baruhist
