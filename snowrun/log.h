// snowrun's own log: every line with the time it was written (UTC, ISO 8601), appended to
// snowrun.log and shown on standard output; warnings and errors also on standard error, where
// cron's mail picks them up.
#pragma once

#include <ctime>
#include <string>

namespace snowrun {

// "2026-12-16T02:10:00Z".
std::string isoTime(std::time_t at);

class Log {
 public:
  Log() = default;
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  // Appends from now on to the file at path as well. Returns 0 or an errno.
  [[nodiscard]] int open(const std::string& path);

  void info(const std::string& text);
  void warning(const std::string& text);  // "WARNING: text"
  void error(const std::string& text);    // "ERROR: text"

 private:
  void write(const std::string& text, bool alsoStandardError);
  int fd_ = -1;
};

}  // namespace snowrun
