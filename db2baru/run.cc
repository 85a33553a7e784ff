#include "db2baru/run.h"

#include <iostream>
#include <string>

#include "common/mod_errors.h"
#include "db2baru/loadFromDB.h"
#include "db2baru/mod_settings.h"
#include "remdb/remdb.h"

namespace db2baru {
namespace {

// Kinds 4 to 6 hold the client's status, which the common error module
// cannot read: the client's own text names it, or the server refused.
void describeClientStatus(int kind) {
  if (kind < common::kHostOpenError || kind > common::kDbInfoError) return;
  if (!common::errorDetail.empty() || common::errorExplained) return;
  std::string text(remdb::clientStatusText(common::errorCode));
  if (text.empty() && common::errorCode > remdb::kAccepted &&
      common::errorCode <= remdb::kLastServerCode) {
    text = "the server refused the request with its code " + std::to_string(common::errorCode);
  }
  if (text.empty()) return;
  const std::string msg(common::trimTrailingBlanks(common::errorMsg));
  common::errorDetail = msg.empty() ? text : msg + ": " + text;
}

common::ErrorKind stop(common::ErrorKind kind) {
  // A run without a single term has its own exit status but no kind of its
  // own: its line is the plain error line.
  const int lineKind = kind == kNoTermRead ? common::kOtherError : kind;
  common::printErrorInfo(lineKind);
  describeClientStatus(lineKind);
  common::printErrorDetail("db2baru", lineKind);
  return kind;
}

}  // namespace

common::ErrorKind run() {
  common::clearError();
  std::cout << "\n>>> db2baru is started!\n\n";
  if (common::ErrorKind kind = loadSettings()) return stop(kind);
  if (common::ErrorKind kind = loadFromDB()) return stop(kind);
  std::cout << "\n>>> db2baru completed successfully!\n\n" << std::flush;
  return common::kNoError;
}

}  // namespace db2baru
