#include <iostream>
#include <string>
#include <vector>

#include "tools/obsserver/options.h"
#include "tools/obsserver/server.h"

int main(int argc, char** argv) {
  obsserver::Options options;
  const std::string error = obsserver::parseOptions(std::vector<std::string>(argv + 1, argv + argc), options);
  if (!error.empty()) {
    std::cerr << "obsserver: " << error << "\n" << obsserver::kUsage;
    return 2;
  }
  return obsserver::runServer(options);
}
