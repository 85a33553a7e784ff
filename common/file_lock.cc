#include "common/file_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace common {
namespace {

// Locks of the open file description (not of the process): closing another descriptor of the
// file leaves them in place, and they can be looked at without being taken.
struct flock wholeFile(short type) {
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = 0;
  range.l_len = 0;  // to the end, however far the file grows
  return range;
}

LockState lookOnce(const std::string& path) {
  int fd = -1;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno == ENOENT ? LockState::kGone : LockState::kUnknown;
  struct flock range = wholeFile(F_WRLCK);
  const int status = ::fcntl(fd, F_OFD_GETLK, &range);
  ::close(fd);
  if (status != 0) return LockState::kUnknown;
  return range.l_type == F_UNLCK ? LockState::kFree : LockState::kHeld;
}

}  // namespace

int FileLock::hold(int fd) {
  release();
  const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return errno;
  struct flock range = wholeFile(F_WRLCK);
  if (::fcntl(copy, F_OFD_SETLK, &range) != 0) {
    const int status = errno;
    ::close(copy);
    return status;
  }
  fd_ = copy;
  return 0;
}

void FileLock::release() {
  if (fd_ >= 0) ::close(fd_);  // closing the last descriptor of the description drops the lock
  fd_ = -1;
}

LockState lockStateOf(const std::string& path, std::chrono::milliseconds patience) {
  constexpr std::chrono::milliseconds kStep(10);
  const auto deadline = std::chrono::steady_clock::now() + patience;
  for (;;) {
    const LockState state = lookOnce(path);
    if (state != LockState::kFree || std::chrono::steady_clock::now() >= deadline) return state;
    std::this_thread::sleep_for(kStep);
  }
}

}  // namespace common
