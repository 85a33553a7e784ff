// The programs snowrun starts, and the lock that keeps two runners apart.
#pragma once

#include <string>
#include <vector>

namespace snowrun {

// Runs program with args with directory as its working folder, standard input from
// /dev/null and both output streams into logPath (replaced), and waits for it. The program dies
// with snowrun: should snowrun be killed, the kernel kills the program too, so no orphan goes on
// writing a history that the next runner is about to restore.
// Returns the exit status, 128 + the signal that ended it, or -1 with problem set when it could
// not be started.
int runProgram(const std::string& program, const std::vector<std::string>& args,
               const std::string& directory, const std::string& logPath, std::string& problem);

// The runner's exclusive lock on the lock file (flock), with the holder's pid written in it.
// The descriptor is inherited by the programs snowrun starts, so the lock stays held for as
// long as any of them lives, even one whose runner has been killed.
class RunnerLock {
 public:
  enum class Outcome { kTaken, kHeld, kFailed };

  RunnerLock() = default;
  ~RunnerLock();
  RunnerLock(const RunnerLock&) = delete;
  RunnerLock& operator=(const RunnerLock&) = delete;

  // Takes the lock without waiting. kHeld: another process has it, and holder says what its
  // lock file names (its pid); kFailed: problem says why.
  Outcome take(const std::string& path, std::string& holder, std::string& problem);

 private:
  int fd_ = -1;
};

// Looks whether the lock file's lock is held, without keeping it; holder gets the file's text.
bool lockIsHeld(const std::string& path, std::string& holder);

}  // namespace snowrun
