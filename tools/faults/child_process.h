// Runs a program as a child process in a directory, with the faults a test
// wants injected at the process level: a file-size limit (SIGXFSZ ignored,
// so the write fails with EFBIG), a memory limit, extra environment, or a
// SIGKILL after a delay.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace faults {

struct Limits {
  std::optional<std::uint64_t> fileSizeBytes;  // RLIMIT_FSIZE, with SIGXFSZ ignored
  // Keeps a child from allocating more than this: RLIMIT_AS in plain builds;
  // under AddressSanitizer (which maps terabytes of shadow memory) its
  // largest single allocation instead.
  std::optional<std::uint64_t> memoryBytes;

  static Limits fileSize(std::uint64_t bytes) {
    Limits limits;
    limits.fileSizeBytes = bytes;
    return limits;
  }
  static Limits memory(std::uint64_t bytes) {
    Limits limits;
    limits.memoryBytes = bytes;
    return limits;
  }
};

struct Outcome {
  int status = -1;  // exit status, or 128 + the signal that ended it
  std::string output;
};

// Starts program with args in directory; its stdout goes to the file out.
// Returns the child's pid.
pid_t start(const std::string& program, const std::vector<std::string>& args,
            const std::string& directory, const std::string& out, const Limits& limits = {});

// Waits for the child and returns its exit status (or 128 + signal).
int wait(pid_t pid);

// start() and wait(), and the output read back.
Outcome run(const std::string& program, const std::vector<std::string>& args,
            const std::string& directory, const Limits& limits = {});

// The last non-empty line of a program's output.
std::string lastLine(const std::string& output);

// True when this build runs under AddressSanitizer.
constexpr bool kAddressSanitizer =
#if defined(__SANITIZE_ADDRESS__)
    true;
#else
    false;
#endif

}  // namespace faults
