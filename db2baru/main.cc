#include "common/mod_errors.h"
#include "common/program_info.h"
#include "db2baru/run.h"
#include "db2baru/usage.h"

int main(int argc, char** argv) {
  // Any other argument is ignored, as it always was.
  if (const auto request = common::infoRequest(argc, argv); request != common::InfoRequest::kNone) {
    return common::answerInfoRequest(request, "db2baru", db2baru::helpText(), common::kOtherError);
  }
  return db2baru::run();
}
