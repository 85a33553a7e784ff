#include <iostream>

#include "common/program_info.h"
#include "meshfill/run.h"
#include "meshfill/thread_setting.h"
#include "meshfill/usage.h"

int main(int argc, char** argv) {
  // Only alone: in the four-argument form the first argument is a file name.
  if (const auto request = common::infoRequest(argc, argv);
      argc == 2 && request != common::InfoRequest::kNone) {
    return common::answerInfoRequest(request, "meshfill", meshfill::helpText(),
                                     meshfill::kUsageError);
  }
  if (argc != 5) {
    std::cout << meshfill::usageMessage() << std::flush;
    return meshfill::kUsageError;
  }
  // The final line keeps its place as the last on standard output; the cause
  // follows it on standard error.
  const meshfill::RunResult result = meshfill::processWithCause(
      argv[1], argv[2], argv[3], argv[4], meshfill::runOptionsFromEnvironment());
  std::cout << meshfill::finalMessage(result.code) << std::endl;
  if (!result.cause.empty()) std::cerr << "meshfill: " << result.cause << std::endl;
  return result.code;
}
