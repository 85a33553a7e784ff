// --help (or -h) and --version, which every program answers before anything else. They are
// looked for before a settings file is read or a file opened, so asking a program what it is
// leaves the working directory as it was (a settings file that is missing would otherwise be
// created empty).
//
// Header only, with the generated version header: a program needs no library for these.
#pragma once

#include <iostream>
#include <string>
#include <string_view>

#include "common/version.h"

namespace common {

enum class InfoRequest { kNone, kHelp, kVersion };

// What the first argument asks for. Only the first counts: the others are file names or
// option values, and a file may be called "-h".
inline InfoRequest infoRequest(int argc, char** argv) {
  if (argc < 2) return InfoRequest::kNone;
  const std::string_view first = argv[1];
  if (first == "--help" || first == "-h") return InfoRequest::kHelp;
  if (first == "--version") return InfoRequest::kVersion;
  return InfoRequest::kNone;
}

// The one line of --version: "<program> (snowcover) <version>".
inline std::string versionLine(std::string_view program) {
  return std::string(program) + " (snowcover) " + snowcover::kVersion + "\n";
}

// Writes the help text or the version line to standard output and returns the exit status:
// 0, or failureStatus when the text could not be written (a full disk), since a script that
// reads the answer would otherwise take nothing for it.
inline int answerInfoRequest(InfoRequest request, std::string_view program,
                             std::string_view helpText, int failureStatus) {
  std::cout << (request == InfoRequest::kVersion ? versionLine(program) : std::string(helpText))
            << std::flush;
  return std::cout.good() ? 0 : failureStatus;
}

}  // namespace common
