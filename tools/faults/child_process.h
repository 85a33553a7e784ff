// Runs a program as a child process in a directory, with the faults a test
// wants injected at the process level: a file-size limit (SIGXFSZ ignored,
// so the write fails with EFBIG), a memory limit, extra environment, or a
// SIGKILL after a delay.
#pragma once

#include <sys/types.h>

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

// A started program; its standard output is a pipe (a file would count
// against the file-size limit).
struct Child {
  pid_t pid = -1;
  int output = -1;
};

// Starts program with args in directory.
Child start(const std::string& program, const std::vector<std::string>& args,
            const std::string& directory, const Limits& limits = {});

// Reads the child's output to its end, waits for it and closes the pipe.
Outcome finish(Child& child);

// start() and finish().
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
