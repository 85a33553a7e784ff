// The loader's connection to the observation database server. A broken
// stream costs the term it broke in, not the rest of the day: the connection
// is opened once more for the next term.
#pragma once

#include <cstdint>

#include "common/mod_errors.h"

namespace db2baru {

// Starts the time budget of the work with the server (dBTimeLimit), opens
// the host and the database and writes their progress lines. Returns 0, or
// kHostOpenError with errorMsg = dBHost, kDbOpenError with errorMsg = dBName,
// and errorCode = the client's status.
common::ErrorKind openConnection();

// Before a term: when the connection is broken or out of step, drops it and
// opens host and database once more, with a warning line. A failed reopening
// is not tried again: the remaining terms then fail at once and stay missing.
void keepConnectionForTerm();

}  // namespace db2baru
