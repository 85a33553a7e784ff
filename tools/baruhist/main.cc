#include <iostream>
#include <string>
#include <vector>

#include "tools/baruhist/commands.h"
#include "tools/baruhist/run.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const int status = baruhist::runBaruhist(args, std::cout, std::cerr);
  // An answer that could not be written (a full disk) is no answer.
  std::cout.flush();
  return std::cout.good() ? status : baruhist::kExitTrouble;
}
