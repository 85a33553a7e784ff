#include "db2baru/run.h"

#include <iostream>

#include "common/mod_errors.h"
#include "db2baru/loadFromDB.h"
#include "db2baru/mod_settings.h"

namespace db2baru {
namespace {

int stop(int kind) {
  // A run without a single term has its own exit status but no kind of its
  // own: its line is the plain error line.
  common::printErrorInfo(kind == kNoTermRead ? common::kOtherError : kind);
  return kind;
}

}  // namespace

int run() {
  std::cout << "\n>>> db2baru is started!\n\n";
  if (int kind = loadSettings()) return stop(kind);
  if (int kind = loadFromDB()) return stop(kind);
  std::cout << "\n>>> db2baru completed successfully!\n\n" << std::flush;
  return 0;
}

}  // namespace db2baru
