// The client's log "errmess.txt": opened, appended to and closed on every
// call, so nothing stays open between operations.
#include <cstdarg>
#include <cstdio>
#include <string>

#include "common/file_io.h"
#include "remdb/client.h"
#include "remdb/remdb.h"

namespace remdb {

int errmess(const char* format, ...) {
  constexpr int kCannotOpen = 101;
  std::va_list args;
  va_start(args, format);
  std::va_list again;
  va_copy(again, args);
  const int size = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text;
  if (size > 0) {
    text.resize(static_cast<std::size_t>(size) + 1);
    std::vsnprintf(text.data(), text.size(), format, again);
    text.pop_back();
  }
  va_end(again);

  common::OutputFile log;
  if (log.open("errmess.txt", common::WriteMode::kAppend) != 0) return kCannotOpen;
  const int written = log.write(text);
  const int closed = log.close();
  return written == 0 && closed == 0 ? 0 : kCannotOpen;
}

void PrintErrorClient(std::string_view routine, std::int32_t code) {
  const char* message = nullptr;
  if (code >= 1 && code <= 59) {
    message = "%s - the request is not correct! Return %d\n";
  } else {
    switch (code) {
      case 100: message = "%s - can't connect. Return %d\n"; break;
      case 102: message = "%s - allocate memory error. Return %d\n"; break;
      case 103: message = "%s - can't get size mode.Return %d\n"; break;
      case 104: message = "%s - error type services. Return %d\n"; break;
      case 105: message = "%s - error length file. Return %d\n"; break;
      case 110: message = "%s - socket read/write failed. Return %d\n"; break;
      case 111: message = "%s - loss data. Return %d\n"; break;
      case 1000: message = "%s - can't get service entry. Return %d\n"; break;
      case 1001: message = "%s - can't get  host entry. Return %d\n"; break;
      case 1002: message = "%s - can't get protocol entry. Return %d\n"; break;
      case 1003: message = "%s - can't create socket. Return %d\n"; break;
      case 1004: message = "%s - can't set option KEEPALIVE. Return %d\n"; break;
      case 1005: message = "%s - can't set option REUSEADDR. Return %d\n"; break;
      default: break;
    }
  }
  if (message == nullptr) return;
  const std::string name(routine);
  errmess(message, name.c_str(), static_cast<int>(code));
}

void reportFailure(std::string_view routine, std::int32_t status) {
  if (status > 0 && remotdb.printLevel > 2) PrintErrorClient(routine, status);
}

}  // namespace remdb
