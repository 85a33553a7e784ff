#include "barucalc/run.h"
#include "barucalc/usage.h"
#include "common/mod_errors.h"
#include "common/program_info.h"

int main(int argc, char** argv) {
  // Any other argument is ignored, as it always was.
  if (const auto request = common::infoRequest(argc, argv); request != common::InfoRequest::kNone) {
    return common::answerInfoRequest(request, "barucalc", barucalc::helpText(),
                                     common::kOtherError);
  }
  return barucalc::run();
}
