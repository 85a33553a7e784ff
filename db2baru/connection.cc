#include "db2baru/connection.h"

#include <chrono>
#include <iostream>

#include "common/mod_errors.h"
#include "db2baru/mod_settings.h"
#include "remdb/remdb.h"

namespace db2baru {
namespace {

using common::trimTrailingBlanks;

// Set when a reopening failed: the server is unreachable or refuses us, and
// each further attempt would only spend the budget on the same answer.
bool reopeningFailed = false;

// Host, then database. Returns the status of the first that fails, or 0.
std::int32_t openHostAndDatabase() {
  std::int32_t status = 0;
  remdb::OpenRemHost(dBHost, status);
  if (status != 0) return status;
  remdb::OpenRemDB(dBCode, dBName, 1, status);
  return status;
}

}  // namespace

common::ErrorKind openConnection() {
  const std::int32_t seconds = dBTimeLimit > 0 ? dBTimeLimit : kDefaultTimeLimit;
  remdb::remotdb.budgetEnd = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  if (dBPort != 0) remdb::remotdb.port = dBPort;
  reopeningFailed = false;

  std::int32_t status = 0;
  remdb::OpenRemHost(dBHost, status);
  std::cout << "OPEN Remote Host " << trimTrailingBlanks(dBHost) << " code = " << status << '\n';
  if (status != 0) return common::fail(common::kHostOpenError, status, dBHost);

  remdb::OpenRemDB(dBCode, dBName, 1, status);
  std::cout << "OPEN Remote DB " << trimTrailingBlanks(dBName) << " code = " << status << '\n';
  if (status != 0) return common::fail(common::kDbOpenError, status, dBName);
  return common::kNoError;
}

void keepConnectionForTerm() {
  if (reopeningFailed || remdb::connectionInStep()) return;
  // The old socket is closed first: the server learns that this client has
  // gone, and a server that serves one connection at a time can take the new one.
  remdb::dropConnection();
  const std::int32_t status = openHostAndDatabase();
  reopeningFailed = status != 0;
  // Also a database that refused to open again leaves nothing to ask for.
  if (reopeningFailed) remdb::remotdb.broken = true;
  std::cout << "WARNING: connection to " << trimTrailingBlanks(dBHost) << " lost; "
            << (reopeningFailed ? "not reopened" : "reopened") << ", code = " << status << '\n';
}

}  // namespace db2baru
