// Error state shared by barucalc and db2baru, and the one line that reports it.
//
// Every loader and calculation routine returns 0 or an error kind. Before it
// returns a kind it stores the status of the failed operation in errorCode and
// a file path or array name in errorMsg; the main program prints the line of
// printErrorInfo(kind) and exits with the kind. That line gives only a number
// for the cause, so the program adds a second line on standard error that
// names it (printErrorDetail): what the failing routine knew (a key and its
// line), or else the text of the status.
//
// Status values below the kind level (what goes into errorCode): 0 is success,
// a positive value is an errno from the operating system, a negative value is
// one of the format problems of Status below.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace common {

// [[nodiscard]] on the type: a function that returns a kind cannot have its failure dropped
// without the compiler saying so. (The formatter mistakes the attribute for an initialiser.)
// clang-format off
enum [[nodiscard]] ErrorKind : int {
  kNoError = 0,
  kMemoryError = 1,
  kFileOpenError = 2,
  kFileReadError = 3,
  kHostOpenError = 4,
  kDbOpenError = 5,
  kDbInfoError = 6,
  kOtherError = 7,
};
// clang-format on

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
// The way the last station took through barucalc's calculation, for diagnosis:
// read only by tests and debuggers; nothing in the programs reads it.
extern std::int32_t debug_route;

// What the failing routine knew beyond the status, for standard error: the
// whole account after the program's name ("./barucalc.nl line 4: unknown key
// X"). Empty when the status says enough.
extern std::string errorDetail;
// Set where the failure needs no second line: its routine has explained it
// on standard error already, or its own line says everything.
extern bool errorExplained;

// Sets errorCode and errorMsg (cut to kErrorMsgWidth, trailing blanks removed),
// clears errorDetail and errorExplained, and returns kind, so a failure is one
// line: `return fail(kFileReadError, st, path);`
ErrorKind fail(ErrorKind kind, std::int32_t code, std::string_view msg);

// fail() with the fuller account for standard error.
ErrorKind failWithDetail(ErrorKind kind, std::int32_t code, std::string_view msg,
                         std::string detail);

// Clears the error state, so a run starts from nothing.
void clearError();

// The text of a status below the kind level: the system's text of an errno, a
// short description of a negative Status; empty for 0 and unknown statuses.
// Kinds 4-6 hold the remote client's statuses, which only the client can name.
std::string statusText(std::int32_t status);

// The message line of a kind, without the line break.
std::string errorInfoLine(int kind);

// Writes errorInfoLine(kind) and a line break to standard output.
void printErrorInfo(int kind);

// The account of the failure for standard error, without the program's name:
// errorDetail when set, else for kinds 1-3 and 7 "errorMsg: statusText", and
// empty when there is nothing to add (kind 0, errorExplained, a status
// without text, kinds 4-6 without a detail).
std::string errorDetailLine(int kind);

// Writes "program: " and errorDetailLine(kind) to standard error, when that
// line is not empty.
void printErrorDetail(std::string_view program, int kind);

// Removes trailing blanks (spaces only, as fixed-width texts are padded with them).
std::string_view trimTrailingBlanks(std::string_view text);

}  // namespace common
