// Error state shared by barucalc and db2baru, and the one line that reports it.
//
// Every loader and calculation routine returns 0 or an error kind. Before it
// returns a kind it stores the status of the failed operation in errorCode and
// a file path or array name in errorMsg; the main program prints the line of
// printErrorInfo(kind) and exits with the kind.
//
// Status values below the kind level (what goes into errorCode): 0 is success,
// a positive value is an errno from the operating system, a negative value is
// one of the format problems of Status below.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace common {

enum ErrorKind : int {
  kNoError = 0,
  kMemoryError = 1,
  kFileOpenError = 2,
  kFileReadError = 3,
  kHostOpenError = 4,
  kDbOpenError = 5,
  kDbInfoError = 6,
  kOtherError = 7,
};

// Statuses of our own readers; errno values are positive, so these never clash.
enum Status : int {
  kOk = 0,
  kEndOfFile = -1,       // the input ended before what was asked for
  kBadNumber = -2,       // a field is not a number
  kNotAnInteger = -3,    // a number where an integer is required has a fraction or exponent
  kOutOfRange = -4,      // an integer does not fit 32 bits
  kNamelistSyntax = -5,  // malformed namelist text
  kUnknownKey = -6,      // a namelist key the program does not declare
  kGroupMissing = -7,    // the namelist group is not in the file
  kBadValue = -8,        // a namelist value does not suit its key's type
  kCorrupt = -9,         // a binary record contradicts its file's size or holds an impossible value
  kShortWrite = -10,     // a write stored fewer bytes than asked, without an errno
  kNotRegularFile = -11,  // a FIFO, device or socket where a regular file is needed
  kSameFile = -12,        // a file to be written is one the run reads (or another it writes)
};

inline constexpr std::size_t kErrorMsgWidth = 1024;

// Status of the last failed operation (see above); 0 when nothing failed.
extern std::int32_t errorCode;
// What failed: a path or an array name, at most kErrorMsgWidth characters.
extern std::string errorMsg;
// The way the last station took through barucalc's calculation, for diagnosis
// in a debugger only: written, never read.
extern std::int32_t debug_route;

// Sets errorCode and errorMsg (cut to kErrorMsgWidth, trailing blanks removed)
// and returns kind, so a failure is one line: `return fail(kFileReadError, st, path);`
[[nodiscard]] int fail(int kind, std::int32_t code, std::string_view msg);

// The message line of a kind, without the line break.
std::string errorInfoLine(int kind);

// Writes errorInfoLine(kind) and a line break to standard output.
void printErrorInfo(int kind);

// Removes trailing blanks (spaces only, as fixed-width texts are padded with them).
std::string_view trimTrailingBlanks(std::string_view text);

}  // namespace common
