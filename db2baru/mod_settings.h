// Settings of db2baru, read once at start from the namelist group DB2BARU of
// "./db2baru.nl". No setting has a default: a key left out leaves its number
// at 0 and its text blank.
#pragma once

#include <cstdint>
#include <string>

#include "common/mod_errors.h"

namespace db2baru {

inline constexpr const char* kSettingsPath = "./db2baru.nl";

// Fixed widths of the texts; a shorter value is padded with blanks (use them
// through trimTrailingBlanks), a longer one fails the settings read.
inline constexpr std::size_t kDbNameWidth = 4;
inline constexpr std::size_t kDbHostWidth = 15;
inline constexpr std::size_t kPathWidth = 1024;

extern std::int32_t year;
extern std::int32_t month;
extern std::int32_t day;
extern std::int32_t hour;           // hour of the term; a multiple of 3 for a run to succeed
extern std::int32_t stationsCount;  // stations read from the stations file and written out
extern std::string dBName;          // "SHOT" selects the calendar-date requests
extern std::string dBHost;
extern std::int32_t dBCode;
// Port of the database server. 0 (or left out) looks the port up in the
// services database instead; a fresh machine has no entry there.
extern std::int32_t dBPort;
// Seconds the whole work with the database server may take, from the connect
// to the end of the last term; what is not read by then stays missing. 0 or
// less (or left out) means kDefaultTimeLimit.
extern std::int32_t dBTimeLimit;
inline constexpr std::int32_t kDefaultTimeLimit = 1200;
// What the database client logs to "errmess.txt" in the working directory
// (remdb::ConnectionBlock::printLevel): 0 (or left out) nothing, 1 a line per
// operation, 2 the requests too, above 2 also the failures, 10 every read of a
// block. Set for diagnosing a connection without a rebuild; never negative.
extern std::int32_t dBPrintLevel;
extern std::string filename_stationsLonLat;
extern std::string filename_baruIn;

// Writes ">>> Loading settings...", reads the settings and echoes them, one
// "name = value" line each and an empty line (dBPort, dBTimeLimit and
// dBPrintLevel only when set). Returns 0, kFileOpenError or kFileReadError
// with errorCode = the status and errorMsg = "./db2baru.nl"; a negative
// DBPRINTLEVEL is kFileReadError with errorCode kBadValue.
common::ErrorKind loadSettings();

}  // namespace db2baru
