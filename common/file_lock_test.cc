/*
 * Plays both sides of the lock: a writer that holds it through FileLock, and an observer that asks
 * lockStateOf what it sees. Each test follows one file through its writer's life, from creation
 * and locking to close, rename, release or kill. Where the writer has to die, it is a forked
 * child, so that the test outlives it and can look at the file it left.
 */
#include "common/file_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "common/file_io.h"
#include "common/testing/test_support.h"

namespace common {
namespace {

using std::chrono::milliseconds;

TEST(FileLock, HeldWhileTheWriterLivesAndAfterItsFileIsClosedAndRenamed) {
  testing::TempDir dir;
  const std::string tmp = dir.file("history.bin.tmp");
  EXPECT_EQ(lockStateOf(tmp, milliseconds(0)), LockState::kGone);

  OutputFile file;
  ASSERT_EQ(file.open(tmp, WriteMode::kExclusive), 0);
  EXPECT_EQ(lockStateOf(tmp, milliseconds(0)), LockState::kFree);
  FileLock lock;
  ASSERT_EQ(lock.hold(file.descriptor()), 0);
  EXPECT_EQ(lockStateOf(tmp, milliseconds(0)), LockState::kHeld);
  // Looking does not take it: the writer's own lock is undisturbed.
  EXPECT_EQ(lockStateOf(tmp, milliseconds(0)), LockState::kHeld);

  ASSERT_EQ(file.close(), 0);
  EXPECT_EQ(lockStateOf(tmp, milliseconds(0)), LockState::kHeld);
  ASSERT_EQ(std::rename(tmp.c_str(), dir.file("history.bin").c_str()), 0);
  EXPECT_EQ(lockStateOf(dir.file("history.bin"), milliseconds(0)), LockState::kHeld);
  lock.release();
  EXPECT_EQ(lockStateOf(dir.file("history.bin"), milliseconds(0)), LockState::kFree);
}

TEST(FileLock, AKilledWritersFileIsFree) {
  testing::TempDir dir;
  const std::string tmp = dir.file("history.bin.tmp");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    OutputFile file;
    FileLock lock;
    // The child leaves through _exit, so the destructors of objects copied by the fork, such as
    // dir, run only in the parent.
    if (file.open(tmp, WriteMode::kExclusive) != 0 || lock.hold(file.descriptor()) != 0) _exit(1);
    (void)!::write(ready[1], "x", 1);
    ::pause();
    _exit(0);
  }
  ::close(ready[1]);
  char byte = 0;
  // Blocks until the child holds its lock. The parent has closed its own write end, so a child
  // that exits early gives end of file: read returns 0 and the test fails instead of hanging.
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);
  EXPECT_EQ(lockStateOf(tmp, milliseconds(0)), LockState::kHeld);
  ::kill(writer, SIGKILL);
  // kill only sends the signal; the lock is sure to be gone once the child has been waited for.
  ASSERT_EQ(::waitpid(writer, nullptr, 0), writer);
  EXPECT_EQ(lockStateOf(tmp, milliseconds(0)), LockState::kFree);
}

// A writer creates its file an instant before it locks it: a file seen unlocked is watched a
// while before it counts as free.
TEST(FileLock, PatienceWaitsForTheWritersLock) {
  testing::TempDir dir;
  const std::string tmp = dir.file("history.bin.tmp");
  OutputFile file;
  ASSERT_EQ(file.open(tmp, WriteMode::kExclusive), 0);
  const pid_t locker = ::fork();
  ASSERT_GE(locker, 0);
  if (locker == 0) {
    ::usleep(50'000);
    OutputFile own;  // a description of its own: the parent's must not keep the lock alive
    FileLock lock;
    if (own.open(tmp, WriteMode::kKeep) != 0 || lock.hold(own.descriptor()) != 0) _exit(1);
    ::pause();
    _exit(0);
  }
  const auto begin = std::chrono::steady_clock::now();
  EXPECT_EQ(lockStateOf(tmp, milliseconds(2000)), LockState::kHeld);
  // The child locks after about 50 ms, so finishing well under the 2000 ms of patience shows that
  // the lock itself ended the wait.
  EXPECT_LT(std::chrono::steady_clock::now() - begin, milliseconds(1500));
  ::kill(locker, SIGKILL);
  ASSERT_EQ(::waitpid(locker, nullptr, 0), locker);

  const auto again = std::chrono::steady_clock::now();
  EXPECT_EQ(lockStateOf(tmp, milliseconds(100)), LockState::kFree);
  // With no writer left, the free answer may come only after the full 100 ms.
  EXPECT_GE(std::chrono::steady_clock::now() - again, milliseconds(100));
}

}  // namespace
}  // namespace common
