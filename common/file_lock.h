// Tells a file that a running process is writing from one that a stopped process left behind.
// The writer holds a lock on the file for as long as it works on it; the system drops the lock
// when the process ends, however it ends (SIGKILL and power loss included), so a file found
// without the lock has no live writer.
#pragma once

#include <chrono>
#include <string>

namespace common {

class FileLock {
 public:
  FileLock() = default;
  ~FileLock() { release(); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Locks the file open on fd (which must be open for writing) through a duplicate of fd, so
  // the lock stays until release() or the end of the process, also after fd is closed and the
  // file renamed. Returns 0 or the errno (ENOLCK or EINVAL where the file system has no locks).
  [[nodiscard]] int hold(int fd);
  void release();

 private:
  int fd_ = -1;
};

enum class LockState {
  kHeld,     // a running process holds the file's lock
  kFree,     // nobody holds it
  kGone,     // no file at the path (any more): its writer has just renamed or removed it
  kUnknown,  // the lock cannot be looked at (no permission, no locks on that file system)
};

// Looks at the lock of the file at path without taking it, so a writer is never held up. A
// writer creates its file before it can lock it, so a file found without a lock is looked at
// again for up to patience before it counts as free.
LockState lockStateOf(const std::string& path, std::chrono::milliseconds patience);

}  // namespace common
