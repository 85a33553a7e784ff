#include "tools/baruhist/command_line.h"

#include <string_view>

#include "common/list_reader.h"

namespace baruhist {
namespace {

struct CommandInfo {
  std::string_view name;
  Command command;
  std::size_t files;
};

constexpr CommandInfo kCommands[] = {
    {"show", Command::kShow, 1},
    {"check", Command::kCheck, 1},
    {"diff", Command::kDiff, 2},
};

bool allowed(Command command, std::string_view option) {
  switch (command) {
    case Command::kShow:
      return option == "--input" || option == "--station" || option == "--profile" ||
             option == "--csv";
    case Command::kCheck:
      return option == "--stations";
    default:
      return false;
  }
}

bool takesValue(std::string_view option) {
  return option == "--input" || option == "--station" || option == "--stations";
}

std::string parseOption(std::string_view option, const std::string& value, Options& options) {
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

const char* usageText() {
  return "usage: baruhist show HISTORY [--input MODEL_INPUT] [--station N] [--profile] [--csv]\n"
         "       baruhist check HISTORY [--stations N]\n"
         "       baruhist diff A B\n";
}

std::string parseCommandLine(std::span<const std::string> args, Options& options) {
  options = Options();
  if (args.empty()) return "no command given (show, check or diff)";
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") return "";

  const CommandInfo* info = nullptr;
  for (const CommandInfo& candidate : kCommands) {
    if (args[0] == candidate.name) info = &candidate;
  }
  if (info == nullptr) return "unknown command '" + args[0] + "' (show, check or diff)";
  options.command = info->command;
  const std::string prefix = std::string(info->name) + ": ";

  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
      options.files.push_back(arg);
      continue;
    }
    const std::size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    if (!allowed(info->command, name)) return prefix + "unknown option " + name;
    std::string value;
    if (equals != std::string::npos) {
      if (!takesValue(name)) return prefix + name + " takes no value";
      value = arg.substr(equals + 1);
    } else if (takesValue(name)) {
      if (++i == args.size()) return prefix + name + " needs a value";
      value = args[i];
    }
    if (std::string problem = parseOption(name, value, options); !problem.empty()) {
      return prefix + problem;
    }
  }

  if (options.files.size() != info->files) {
    return prefix + (info->files == 1 ? "needs one history file" : "needs two history files");
  }
  if (options.profile && !options.station) return prefix + "--profile needs --station N";
  return "";
}

}  // namespace baruhist
