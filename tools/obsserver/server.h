// The observation server: listens on 127.0.0.1, prints "port N" on standard
// output, and serves one connection after another until SIGTERM or SIGINT.
#pragma once

#include "remdb/protocol.h"
#include "tools/obsserver/options.h"

namespace obsserver {

// Return codes of the server: its choices among the refusals the protocol allows.
enum ServerCode : int {
  kAccepted = remdb::kAccepted,
  kBadRequest = 1,   // malformed request, or a request type the server does not serve
  kNoDatabase = 2,   // no directory for the database name
  kNoFile = 3,       // no data file for the file name
  kNoTerm = 4,       // the file holds no such term
  kBadDataFile = 5,  // the data file is malformed (the reason goes to standard error)
};

// Returns the process exit status: 0 after a stop signal, 1 when the socket
// cannot be set up.
int runServer(const Options& options);

}  // namespace obsserver
