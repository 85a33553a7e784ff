/*
 * Answers an information request if there is one, otherwise parses the command line and hands the
 * options to the server, whose return value becomes the exit status; a refused command line gives
 * 2.
 */
#include <iostream>
#include <string>
#include <vector>

#include "common/program_info.h"
#include "tools/obsserver/options.h"
#include "tools/obsserver/server.h"

int main(int argc, char** argv) {
  if (const auto request = common::infoRequest(argc, argv); request != common::InfoRequest::kNone) {
    return common::answerInfoRequest(request, "obsserver", obsserver::helpText(), 2);
  }
  obsserver::Options options;
  const std::string error =
      obsserver::parseOptions(std::vector<std::string>(argv + 1, argv + argc), options);
  if (!error.empty()) {
    std::cerr << "obsserver: " << error << "\n" << obsserver::kUsage;
    return 2;
  }
  return obsserver::runServer(options);
}
