/*
 * Keeps the state of the last failure in globals and turns it into text for the user. A failing
 * routine calls fail or failWithDetail, which overwrite the whole state and hand back the kind;
 * the program later passes that kind to the print functions, which combine it with the stored
 * state. The state is shared and unlocked, so the lines must be printed before another failure
 * replaces it.
 */
#include "common/mod_errors.h"

#include <cstring>
#include <iostream>

namespace common {

std::int32_t errorCode = 0;
std::string errorMsg;
std::string errorDetail;
bool errorExplained = false;
std::int32_t debug_route = 0;

// The result is a view into the caller's text and lives no longer than that text.
std::string_view trimTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

ErrorKind fail(ErrorKind kind, std::int32_t code, std::string_view msg) {
  errorCode = code;
  // The cut comes before the trimming, so blanks that the cut leaves at the end go too.
  errorMsg = std::string(trimTrailingBlanks(msg.substr(0, kErrorMsgWidth)));
  errorDetail.clear();
  errorExplained = false;
  return kind;
}

ErrorKind failWithDetail(ErrorKind kind, std::int32_t code, std::string_view msg,
                         std::string detail) {
  (void)fail(kind, code, msg);
  // Stored after fail, which clears the detail.
  errorDetail = std::move(detail);
  return kind;
}

void clearError() { (void)fail(kNoError, 0, ""); }

std::string statusText(std::int32_t status) {
  if (status > 0) {
    // Only the numbers the system knows: others would read "Unknown error 4711".
    const std::string text = std::strerror(status);
    // An empty result tells errorDetailLine that there is nothing to add.
    return text.rfind("Unknown error", 0) == 0 ? std::string() : text;
  }
  switch (status) {
    case kEndOfFile:
      return "the file ends before all its records";
    case kBadNumber:
      return "a field is not a number";
    case kNotAnInteger:
      return "a field that must be an integer has a fraction or an exponent";
    case kOutOfRange:
      return "an integer does not fit 32 bits";
    case kNamelistSyntax:
      return "the settings are not in namelist form";
    case kUnknownKey:
      return "the settings hold a key the program does not know";
    case kGroupMissing:
      return "the settings group is missing";
    case kBadValue:
      return "a setting has a value that does not suit it";
    case kCorrupt:
      return "a record holds an impossible value or contradicts the file's size";
    case kShortWrite:
      return "a write stored fewer bytes than asked";
    case kNotRegularFile:
      return "not a regular file (a FIFO, a device or a socket)";
    case kSameFile:
      return "a file the run writes is one it reads";
    default:
      return "";
  }
}

// The kind is a plain int, so a number outside the enumeration reaches the default. errorMsg is
// trimmed again because callers can assign it without going through fail.
std::string errorInfoLine(int kind) {
  const std::string msg(trimTrailingBlanks(errorMsg));
  const std::string code = std::to_string(errorCode);
  switch (kind) {
    case kNoError:
      return "No errors!";
    case kMemoryError:
      return "Memory allocation error. Msg: " + msg + " Code = " + code;
    case kFileOpenError:
      return "File open error. Msg: " + msg + " Code = " + code;
    case kFileReadError:
      return "File read error. Msg: " + msg + " Code = " + code;
    case kHostOpenError:
      return "Host open error. Msg: " + msg + " Code = " + code;
    case kDbOpenError:
      return "DB open error. Msg: " + msg + " Code = " + code;
    case kDbInfoError:
      return "DB get info error. Msg: " + msg + " Code = " + code;
    case kOtherError:
      return "Error. Msg: " + msg;
    default:
      return "Unknown error!";
  }
}

void printErrorInfo(int kind) { std::cout << errorInfoLine(kind) << '\n' << std::flush; }

// The order of the tests sets the precedence: no failure or errorExplained silences everything, a
// detail comes next for whatever kind, and only then is the status translated. For kFileReadError
// with kEndOfFile and the message "a.txt" the line is "a.txt: the file ends before all its
// records".
std::string errorDetailLine(int kind) {
  if (kind == kNoError || errorExplained) return "";
  if (!errorDetail.empty()) return errorDetail;
  switch (kind) {
    // Read as an errno, a client's number could give the text of an unrelated system error.
    case kHostOpenError:
    case kDbOpenError:
    case kDbInfoError:
      return "";  // a client's status, not an errno
    default:
      break;
  }
  const std::string text = statusText(errorCode);
  if (text.empty()) return "";
  const std::string msg(trimTrailingBlanks(errorMsg));
  return msg.empty() ? text : msg + ": " + text;
}

void printErrorDetail(std::string_view program, int kind) {
  const std::string line = errorDetailLine(kind);
  if (line.empty()) return;
  std::cerr << program << ": " << line << '\n' << std::flush;
}

}  // namespace common
