/*
 * Gives fuzz targets a per-process scratch folder, input files in it, a muted std::cout and a
 * count taken from the input. A failure to create the folder or to open or write a file aborts the
 * process, so it cannot pass for a result of the reader under test.
 */
#include "fuzz/fuzz_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <streambuf>

namespace fuzz {
namespace {

class NullBuffer : public std::streambuf {
 protected:
  // not_eof turns even an eof argument into a success value; returning eof would set the stream's
  // badbit.
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

void removeWorkDir() {
  std::error_code ignored;
  std::filesystem::remove_all(workDir(), ignored);
}

// Every input is written to a file, many thousand times a second: a memory
// file system keeps that from being the bottleneck.
std::filesystem::path baseDir() {
  if (const char* tmp = std::getenv("TMPDIR"); tmp != nullptr && *tmp != '\0') return tmp;
  if (::access("/dev/shm", W_OK) == 0) return "/dev/shm";
  return std::filesystem::temp_directory_path();
}

}  // namespace

const std::string& workDir() {
  static const std::string dir = [] {
    // mkdtemp overwrites the six X in place, so pattern then holds the real folder name.
    std::string pattern = (baseDir() / "fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    return pattern;
  }();
  // Registered after dir is built: exit work runs in reverse order, so the handler still finds the
  // string alive.
  static const bool registered = (std::atexit(removeWorkDir), true);
  (void)registered;
  return dir;
}

std::string writeInput(const std::string& name, const std::uint8_t* data, std::size_t size) {
  const std::string path = workDir() + "/" + name;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    std::perror(path.c_str());
    std::abort();
  }
  std::size_t done = 0;
  // write may take only part of the bytes, hence the loop.
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n <= 0) {
      std::perror(path.c_str());
      std::abort();
    }
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return path;
}

void silenceStdout() {
  static NullBuffer nowhere;
  std::cout.rdbuf(&nowhere);
}

std::size_t takeCount(const std::uint8_t*& data, std::size_t& size, std::size_t limit) {
  if (size == 0) return 0;
  // The limit must not be 0. With limit 64, a first byte of 200 gives 200 - 3 * 64 = 8.
  const std::size_t count = data[0] % limit;
  ++data;
  --size;
  return count;
}

}  // namespace fuzz
