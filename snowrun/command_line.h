// snowrun's command line and the text of --help.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "snowrun/term.h"

namespace snowrun {

enum class Command { kTerm, kCatchup, kRerun, kProducts, kStatus };

struct CommandLine {
  std::string settingsPath = "snowrun.nl";
  Command command = Command::kStatus;
  std::optional<Term> term;   // term, rerun, products: the term; catchup: --until
  bool acceptOutage = false;  // term, catchup, rerun
};

// Parses the arguments after the program name. Returns "" or one line saying what is wrong.
[[nodiscard]] std::string parseCommandLine(std::span<const std::string> args, CommandLine& line);

const char* helpText();

}  // namespace snowrun
