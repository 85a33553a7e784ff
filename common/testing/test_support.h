// Helpers for tests only: a temporary directory, captured standard output and
// a fixed time zone.
#pragma once

#include <sstream>
#include <string>

namespace common::testing {

// A fresh directory under the system's temporary directory, removed with its
// content at the end of the scope. The process may chdir into it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Changes the working directory for the scope.
class ScopedChdir {
 public:
  explicit ScopedChdir(const std::string& directory);
  ~ScopedChdir();

 private:
  std::string previous_;
};

// Collects what is written to std::cout during the scope.
class ScopedStdout {
 public:
  ScopedStdout();
  ~ScopedStdout();
  std::string text() const { return captured_.str(); }

 private:
  std::ostringstream captured_;
  std::streambuf* previous_;
};

// Collects what is written to std::cerr during the scope.
class ScopedStderr {
 public:
  ScopedStderr();
  ~ScopedStderr();
  std::string text() const { return captured_.str(); }

 private:
  std::ostringstream captured_;
  std::streambuf* previous_;
};

// Sets TZ (a POSIX rule such as "CET-1CEST,M3.5.0,M10.5.0/3" needs no tzdata)
// for the scope.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const std::string& zone);
  ~ScopedTimeZone();

 private:
  bool hadPrevious_;
  std::string previous_;
};

void writeFile(const std::string& path, const std::string& content);
std::string readFile(const std::string& path);
bool fileExists(const std::string& path);

// A count or seed a long fault test may be given from outside (FAULTS_KILLS=1000): the
// number in the environment variable name, or fallback when it is unset or empty.
unsigned long fromEnvironment(const char* name, unsigned long fallback);

}  // namespace common::testing
