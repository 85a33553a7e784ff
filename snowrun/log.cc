/*
 * Turns each message into one line stamped with UTC time and sends it to standard output, to
 * standard error too for warnings and errors, and to the log file once open has succeeded. The
 * public calls differ only in prefix and in that second stream; write does the rest.
 */
#include "snowrun/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>

namespace snowrun {

std::string isoTime(std::time_t at) {
  std::tm fields{};
  ::gmtime_r(&at, &fields);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &fields);
  return text;
}

Log::~Log() {
  if (fd_ >= 0) ::close(fd_);
}

int Log::open(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  // The old file is closed only after the new one has opened, so a failed open leaves logging as
  // it was.
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
  return 0;
}

void Log::info(const std::string& text) { write(text, false); }
void Log::warning(const std::string& text) { write("WARNING: " + text, true); }
void Log::error(const std::string& text) { write("ERROR: " + text, true); }

void Log::write(const std::string& text, bool alsoStandardError) {
  const std::string line = isoTime(std::time(nullptr)) + " " + text + "\n";
  std::cout << line << std::flush;
  if (alsoStandardError) std::cerr << line << std::flush;
  if (fd_ >= 0) {
    // One write per line with O_APPEND: a line is never split by a kill, only lost whole.
    const ssize_t written = ::write(fd_, line.data(), line.size());
    (void)written;
  }
}

}  // namespace snowrun
