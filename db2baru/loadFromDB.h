// The work of db2baru: the stations, the reports of the nine terms from the
// observation database server, the daily values and the model input file.
#pragma once

#include "common/mod_errors.h"

namespace db2baru {

// The exit status of a run in which not a single term could be read. Its
// line is that of kOtherError: "Error. Msg: " and errorMsg.
inline constexpr common::ErrorKind kNoTermRead = static_cast<common::ErrorKind>(8);

// Uses the settings of mod_settings. Returns 0 when the model input file has
// been written, otherwise the kind of the first failure with errorCode and
// errorMsg set:
//   1 an array cannot be allocated (its name),
//   2 the stations file or the model input file cannot be opened (the path),
//     or the model input file (or its temporary file) is the stations file
//     (errorCode kSameFile, a line on standard error), refused before
//     anything is read or written,
//   3 the stations file is unreadable or too short (the path),
//   4 the connection to the server failed (the host),
//   5 the database cannot be opened (its name),
//   6 a file declaration cannot be read (the database name),
//   7 a term hour that is not a synoptic hour, a file whose records lack the
//     fields the loader reads, or a failed write of the model input file.
//   kNoTermRead: no term at all could be read.
// A term whose reports cannot be read is no failure: it stays missing, with a
// warning line naming the term and the client's status. A connection that
// broke is opened once more for the next term.
// On a failure the model input file is left as it was.
common::ErrorKind loadFromDB();

}  // namespace db2baru
