#include "common/mod_errors.h"

#include <iostream>

namespace common {

std::int32_t errorCode = 0;
std::string errorMsg;
std::int32_t debug_route = 0;

std::string_view trimTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

int fail(int kind, std::int32_t code, std::string_view msg) {
  errorCode = code;
  errorMsg = std::string(trimTrailingBlanks(msg.substr(0, kErrorMsgWidth)));
  return kind;
}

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

}  // namespace common
