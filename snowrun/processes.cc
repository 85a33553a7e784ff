/*
 * Starts a program as a child and waits for it, and keeps an flock on a file whose text is the
 * holder's pid. The two meet in the descriptor: take opens the lock file inheritable, so a child
 * forked by runProgram shares the lock, while its own log and /dev/null descriptors are
 * close-on-exec. The text only names the holder; whether the lock is held is decided by flock
 * alone.
 */
#include "snowrun/processes.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/file_io.h"
#include "common/mod_errors.h"

namespace snowrun {
namespace {

std::string holderText(int fd) {
  char buffer[64] = {};
  const ssize_t got = ::pread(fd, buffer, sizeof buffer - 1, 0);
  std::string text(buffer, got > 0 ? static_cast<std::size_t>(got) : 0);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text.empty() ? "unknown" : text;
}

}  // namespace

int runProgram(const std::string& program, const std::vector<std::string>& args,
               const std::string& directory, const std::string& logPath, std::string& problem) {
  const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (log < 0) {
    problem = "cannot create " + logPath + ": " + std::strerror(errno);
    return -1;
  }
  const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  // Taken before the fork so the child can compare it with getppid: a parent that died before
  // prctl took effect would never trigger the death signal.
  const pid_t parent = ::getpid();
  // Built before the fork because allocating memory in the child is not async-signal-safe. The
  // pointers borrow from program and args, which outlive the exec.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Only async-signal-safe calls from here to exec.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) ::_exit(125);
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    if (nothing < 0 || ::dup2(nothing, 0) < 0 || ::dup2(log, 1) < 0 || ::dup2(log, 2) < 0) {
      ::_exit(126);
    }
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  // Saved at once, since the close calls below may overwrite errno.
  const int forkError = errno;
  ::close(log);
  if (nothing >= 0) ::close(nothing);
  if (pid < 0) {
    problem = std::string("cannot start ") + program + ": " + std::strerror(forkError);
    return -1;
  }
  int wait = 0;
  while (::waitpid(pid, &wait, 0) < 0) {
    if (errno != EINTR) {
      problem = std::string("lost ") + program + ": " + std::strerror(errno);
      return -1;
    }
  }
  // A program ended by SIGKILL (9) gives 137.
  if (WIFSIGNALED(wait)) return 128 + WTERMSIG(wait);
  return WEXITSTATUS(wait);
}

RunnerLock::~RunnerLock() {
  if (fd_ >= 0) ::close(fd_);
}

RunnerLock::Outcome RunnerLock::take(const std::string& path, std::string& holder,
                                     std::string& problem) {
  // Without close-on-exec: the programs started below inherit the descriptor, and with it the
  // lock (see the header).
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0666);
  if (fd < 0) {
    problem = "cannot open the lock file " + path + ": " + std::strerror(errno);
    return Outcome::kFailed;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    if (error == EWOULDBLOCK) {
      holder = holderText(fd);
      ::close(fd);
      return Outcome::kHeld;
    }
    ::close(fd);
    problem = "cannot lock " + path + ": " + std::strerror(error);
    return Outcome::kFailed;
  }
  const std::string pid = std::to_string(::getpid()) + "\n";
  // Emptied first, or a shorter pid would leave old digits behind: 678 written over 12345 would
  // read as 678 and then 5.
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
    // The lock holds all the same; only the name of its holder would be missing.
  }
  fd_ = fd;
  return Outcome::kTaken;
}

bool lockIsHeld(const std::string& path, std::string& holder) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // The shared lock fails while a runner has its exclusive one; if it is granted, the close below
  // drops it again.
  const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  if (held) holder = holderText(fd);
  ::close(fd);
  return held;
}

}  // namespace snowrun
