// For tests that run a built program as a scheduler would: in a directory of its own, with
// chosen arguments, environment and standard input, under the process-level faults a test
// wants (a file-size limit, a memory limit, a kill), and judged by what it leaves: its exit
// status, its two output streams and its files.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace common::testing {

// True when this build runs under AddressSanitizer.
constexpr bool kAddressSanitizer =
#if defined(__SANITIZE_ADDRESS__)
    true;
#else
    false;
#endif

struct Limits {
  // RLIMIT_FSIZE, with SIGXFSZ ignored, so a write past it fails with EFBIG instead of
  // killing the program.
  std::optional<std::uint64_t> fileSizeBytes{};
  // Keeps a child from allocating more than this: RLIMIT_AS in plain builds; under
  // AddressSanitizer (which maps terabytes of shadow memory) its largest single allocation.
  std::optional<std::uint64_t> memoryBytes{};

  static Limits fileSize(std::uint64_t bytes) {
    Limits limits{};
    limits.fileSizeBytes = bytes;
    return limits;
  }
  static Limits memory(std::uint64_t bytes) {
    Limits limits{};
    limits.memoryBytes = bytes;
    return limits;
  }
};

struct RunOptions {
  std::string directory = ".";  // the working directory
  // Applied in order over the inherited environment: "NAME=value" sets NAME, a bare "NAME"
  // removes it.
  std::vector<std::string> environment{};
  // Standard input; without it the program reads /dev/null.
  std::optional<std::string> input{};
  Limits limits{};
  // A program still running this long after its start is killed (SIGKILL), so a run that would
  // wait for ever fails its test instead of holding it. Zero waits for ever.
  std::chrono::milliseconds timeout = std::chrono::minutes(5);
};

struct Outcome {
  // The exit status, or 128 + the signal that ended it; -1 when no child could be made, 120 when
  // the child could not set up its streams or directory, 121 its limits, 122 when the exec failed.
  int status = -1;
  bool timedOut = false;
  // The output streams are pipes, never files: a file would count against the file-size limit.
  std::string output{};  // standard output
  std::string errors{};  // standard error
};

// A started program. A test may read output itself (to act at a moment of the run) or signal
// pid before finish() collects the rest.
struct Child {
  pid_t pid = -1;  // -1 when it could not start
  int output = -1;
  int errors = -1;
  int input = -1;
  std::string pendingInput{};
  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
};

// Starts program (a path, not looked up in PATH) with args; args excludes the program itself.
Child start(const std::string& program, const std::vector<std::string>& args,
            const RunOptions& options = {});

// Feeds the rest of the input, reads both output streams to their end, waits for the child and
// closes what start() opened.
Outcome finish(Child& child);

// start() and finish().
Outcome run(const std::string& program, const std::vector<std::string>& args,
            const RunOptions& options = {});

// The last non-empty line of a program's output, without its newline.
std::string lastLine(const std::string& output);

}  // namespace common::testing
