/*
 * Answers the common information requests first, so they need no settings file, and otherwise
 * hands the arguments without the program name to runSnowrun.
 */
#include <string>
#include <vector>

#include "common/program_info.h"
#include "snowrun/command_line.h"
#include "snowrun/cycle.h"
#include "snowrun/run.h"

int main(int argc, char** argv) {
  if (const auto request = common::infoRequest(argc, argv); request != common::InfoRequest::kNone) {
    return common::answerInfoRequest(request, "snowrun", snowrun::helpText(),
                                     snowrun::kUsageOrSettings);
  }
  return snowrun::runSnowrun(std::vector<std::string>(argv + 1, argv + argc));
}
