// The command line of baruhist: a command, its files and its options.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace baruhist {

enum class Command { kHelp, kVersion, kShow, kCheck, kDiff, kRemap };

struct Options {
  Command command = Command::kHelp;
  std::vector<std::string> files;        // show, check: HISTORY; diff: A B; remap: four
  std::string inputPath;                 // show --input
  std::optional<std::int32_t> station;   // show --station
  bool profile = false;                  // show --profile
  bool csv = false;                      // show --csv
  std::optional<std::int32_t> stations;  // check --stations
};

// The text of --help: the usage, what the tool does, its commands and exit statuses; several
// lines, each ending with a line break.
const char* helpText();

// Parses the arguments after the program name. Options may stand before,
// between or after the files, as "--name VALUE" or "--name=VALUE". Returns ""
// or one line saying what is wrong.
[[nodiscard]] std::string parseCommandLine(std::span<const std::string> args, Options& options);

}  // namespace baruhist
