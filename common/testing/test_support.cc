/*
 * Implements test helpers that change process-wide state, such as the working directory, stream
 * buffers or TZ, in a constructor and restore it in the destructor, along with small file and
 * environment functions. Scopes of the same kind must end in reverse order, since each restores
 * what it found.
 */
#include "common/testing/test_support.h"

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>

namespace common::testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "snowtest.XXXXXX").string();
  // mkdtemp replaces the six X characters in place, so pattern holds the real name afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // A test may have taken away the directory's permissions, and without them its content could not
  // be removed. Errors are ignored because a destructor must not throw.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

ScopedChdir::ScopedChdir(const std::string& directory)
    : previous_(std::filesystem::current_path().string()) {
  std::filesystem::current_path(directory);
}

ScopedChdir::~ScopedChdir() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

// captured_ must stay declared before previous_, because this initializer already uses its buffer.
ScopedStdout::ScopedStdout() : previous_(std::cout.rdbuf(captured_.rdbuf())) {}

ScopedStdout::~ScopedStdout() { std::cout.rdbuf(previous_); }

ScopedStderr::ScopedStderr() : previous_(std::cerr.rdbuf(captured_.rdbuf())) {}

ScopedStderr::~ScopedStderr() { std::cerr.rdbuf(previous_); }

ScopedTimeZone::ScopedTimeZone(const std::string& zone) {
  const char* old = std::getenv("TZ");
  // Kept apart from the value, so that an unset TZ is unset again and not left empty.
  hadPrevious_ = old != nullptr;
  if (hadPrevious_) previous_ = old;
  ::setenv("TZ", zone.c_str(), 1);
  ::tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
  if (hadPrevious_) {
    ::setenv("TZ", previous_.c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
}

void writeFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string readFile(const std::string& path) {
  // A file that cannot be opened reads as an empty string; use fileExists() to tell the two apart.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool fileExists(const std::string& path) { return std::filesystem::exists(path); }

unsigned long fromEnvironment(const char* name, unsigned long fallback) {
  const char* text = std::getenv(name);
  // Text that does not start with a number gives 0, not the fallback.
  return text != nullptr && *text != '\0' ? std::strtoul(text, nullptr, 10) : fallback;
}

}  // namespace common::testing
