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
    {100, "can't connect"},
    {102, "allocate memory error"},
    {103, "can't get size mode", "can't get size mode."},
    {104, "error type services"},
    {105, "error length file"},
    {110, "socket read/write failed"},
    {111, "loss data"},
    {1000, "can't get service entry"},
    {1001, "can't get host entry", "can't get  host entry. "},
    {1002, "can't get protocol entry"},
    {1003, "can't create socket"},
    {1004, "can't set option KEEPALIVE"},
    {1005, "can't set option REUSEADDR"},
};

const StatusText* findStatusText(std::int32_t code) {
  // The server's codes 1 to 59 refuse a request; 60 to 99 have no text.
  if (code >= 1 && code <= 59) return &kServerRefusal;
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
