#include <iostream>

#include "meshfill/run.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cout << meshfill::usageMessage() << std::flush;
    return meshfill::kUsageError;
  }
  const int code = meshfill::process(argv[1], argv[2], argv[3], argv[4]);
  std::cout << meshfill::finalMessage(code) << std::endl;
  return code;
}
