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
  if (log.open("errmess.txt", common::WriteMode::kAppend) != 0) return kLogFailed;
  const int written = log.write(text);
  const int closed = log.close();
  return written == 0 && closed == 0 ? 0 : kLogFailed;
}

namespace {

struct StatusText {
  std::int32_t code;
  std::string_view text;
  // How the log spells it up to "Return", where that is not text + ". ": the log keeps its
  // wording byte for byte, odd spacing included.
  std::string_view logged = {};
};

constexpr StatusText kServerRefusal{0, "the request is not correct",
                                    "the request is not correct! "};

constexpr StatusText kStatusTexts[] = {
    {kConnectFailed, "can't connect"},
    {kNoMemory, "allocate memory error"},
    {kNoSizeMode, "can't get size mode", "can't get size mode."},
    {kWrongType, "error type services"},
    {kBadLength, "error length file"},
    {kSocketFailed, "socket read/write failed"},
    {kLostData, "loss data"},
    {kNoService, "can't get service entry"},
    {kNoHost, "can't get host entry", "can't get  host entry. "},
    {kNoProtocol, "can't get protocol entry"},
    {kNoSocket, "can't create socket"},
    {kNoKeepAlive, "can't set option KEEPALIVE"},
    {kNoReuseAddress, "can't set option REUSEADDR"},
};

const StatusText* findStatusText(std::int32_t code) {
  // The server's codes up to kLastIncorrectRequest refuse a request; the rest
  // of its codes have no text.
  if (code > kAccepted && code <= kLastIncorrectRequest) return &kServerRefusal;
  for (const StatusText& entry : kStatusTexts) {
    if (entry.code == code) return &entry;
  }
  return nullptr;
}

}  // namespace

std::string_view clientStatusText(std::int32_t status) {
  const StatusText* entry = findStatusText(status);
  return entry == nullptr ? std::string_view() : entry->text;
}

void PrintErrorClient(std::string_view routine, std::int32_t code) {
  const StatusText* entry = findStatusText(code);
  if (entry == nullptr) return;
  const std::string name(routine);
  const std::string text =
      entry->logged.empty() ? std::string(entry->text) + ". " : std::string(entry->logged);
  errmess("%s - %sReturn %d\n", name.c_str(), text.c_str(), static_cast<int>(code));
}

void reportFailure(std::string_view routine, std::int32_t status) {
  if (status > 0 && remotdb.printLevel > 2) PrintErrorClient(routine, status);
}

}  // namespace remdb
