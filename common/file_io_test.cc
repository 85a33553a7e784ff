/*
 * Runs the reader, the writer and the whole-file helpers against real files in temporary
 * directories, and against FIFOs, links and devices where the kernel's own answer matters.
 * Failures are provoked, not simulated: /dev/full refuses the bytes, and a lowered file size limit
 * cuts a write short. Several cases depend on the 65536-byte buffer, since smaller writes succeed
 * at first and fail only when flushed.
 */
#include "common/file_io.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include "common/mod_errors.h"
#include "common/testing/test_support.h"

namespace common {
namespace {

TEST(InputFile, LinesEndWithLfCrLfOrTheEndOfFile) {
  testing::TempDir dir;
  // One line ends in CR LF, one is empty and ends in LF, and the last has no break. The fourth
  // readLine finds nothing and does not count, so lineNumber() stays at 3.
  testing::writeFile(dir.file("f"), "a\r\n\nlast");
  InputFile file;
  ASSERT_EQ(file.open(dir.file("f")), 0);
  std::string line;
  std::vector<std::string> lines;
  while (file.readLine(line) == 0) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "", "last"}));
  EXPECT_EQ(file.lineNumber(), 3);
}

TEST(InputFile, ExactReadsAndBytesLeft) {
  testing::TempDir dir;
  // At 100002 bytes the file is larger than the buffer, so the exact read below needs a second
  // refill, which also brings in the last two bytes.
  testing::writeFile(dir.file("f"), std::string(100000, 'x') + "yz");
  InputFile file;
  ASSERT_EQ(file.open(dir.file("f")), 0);
  // This look already fills the buffer, yet it must not consume anything: the read that follows
  // still starts at the first byte.
  EXPECT_FALSE(file.atEnd());
  std::string data(100000, '\0');
  ASSERT_EQ(file.readExactly(data.data(), data.size()), 0);
  EXPECT_EQ(file.bytesLeft(), 2);
  EXPECT_TRUE(file.holdsAtLeast(2));
  EXPECT_FALSE(file.holdsAtLeast(3));
  // A size seen earlier does not hide bytes added since.
  testing::writeFile(dir.file("f"), std::string(100000, 'x') + "yz++");
  // The size remembered is 100002, which leaves 2 bytes, too few for 4; so the file is looked at
  // again and now shows 100004.
  EXPECT_TRUE(file.holdsAtLeast(4));
  EXPECT_FALSE(file.holdsAtLeast(5));
  char rest[5];
  // Only 4 bytes are left: two in the buffer and two added since. Asking for 5 therefore runs into
  // the end.
  EXPECT_EQ(file.readExactly(rest, 5), kEndOfFile);

  testing::writeFile(dir.file("empty"), "");
  InputFile empty;
  ASSERT_EQ(empty.open(dir.file("empty")), 0);
  EXPECT_TRUE(empty.atEnd());
}

TEST(InputFile, OpenFailures) {
  testing::TempDir dir;
  InputFile file;
  EXPECT_EQ(file.open(dir.file("missing")), ENOENT);
  // open(2) itself would accept the directory; the refusal comes from the check on the opened
  // descriptor.
  EXPECT_EQ(file.open(dir.path()), EISDIR);
}

TEST(SameFile, ByInodeWhenBothExistByPlaceWhenNeither) {
  testing::TempDir dir;
  testing::writeFile(dir.file("history.bin"), "x");
  testing::writeFile(dir.file("other"), "x");
  ASSERT_EQ(::link(dir.file("history.bin").c_str(), dir.file("hard").c_str()), 0);
  ASSERT_EQ(::symlink(dir.file("history.bin").c_str(), dir.file("soft").c_str()), 0);
  ASSERT_EQ(::mkdir(dir.file("sub").c_str(), 0755), 0);
  // Relative names are resolved from here, so a name without a slash is tried as well, whose
  // folder is ".".
  const testing::ScopedChdir here(dir.path());
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  // In the cases where neither file exists, "sub/.." must be a real folder to resolve. The folder
  // "missing" cannot be resolved, so those two pairs are compared as plain text.
  const Case kCases[] = {
      {"history.bin", "history.bin", true},
      {"history.bin", "./history.bin", true},
      {"history.bin", "sub/../history.bin", true},
      {"history.bin", "hard", true},
      {"history.bin", "soft", true},
      {"history.bin", "other", false},
      {"history.bin.tmp", "./history.bin.tmp", true},  // neither exists yet
      {"history.bin.tmp", "sub/../history.bin.tmp", true},
      {"history.bin.tmp", "sub/history.bin.tmp", false},
      {"history.bin", "history.bin.tmp", false},  // one exists, the other not
      {"missing/a", "missing/a", true},
      {"missing/a", "missing/b", false},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(sameFile(c.a, c.b), c.same) << c.a << " ~ " << c.b;
    // The answer must not depend on the order of the two paths.
    EXPECT_EQ(sameFile(c.b, c.a), c.same) << c.b << " ~ " << c.a;
  }
}

TEST(OutputFile, ModesAndRoundTrip) {
  testing::TempDir dir;
  const std::string path = dir.file("out");
  OutputFile out;
  ASSERT_EQ(out.open(path, WriteMode::kExclusive), 0);
  ASSERT_EQ(out.write("one\n"), 0);
  ASSERT_EQ(out.sync(), 0);
  ASSERT_EQ(out.close(), 0);
  // The failed open leaves the object closed but usable, and the append below goes through the
  // same one.
  EXPECT_EQ(out.open(path, WriteMode::kExclusive), EEXIST);
  ASSERT_EQ(out.open(path, WriteMode::kAppend), 0);
  // Larger than the buffer, so it is written out directly; the total below shows that the 4 bytes
  // from before were kept.
  ASSERT_EQ(out.write(std::string(200000, 'z')), 0);
  ASSERT_EQ(out.close(), 0);
  EXPECT_EQ(testing::readFile(path).size(), 4u + 200000u);
  ASSERT_EQ(out.open(path, WriteMode::kTruncate), 0);
  ASSERT_EQ(out.close(), 0);
  EXPECT_EQ(testing::readFile(path), "");
}

TEST(OutputFile, AFullDeviceIsReportedAndSticks) {
  OutputFile out;
  // The device opens normally and then fails every write with ENOSPC, so the error appears only
  // when the buffer is flushed.
  ASSERT_EQ(out.open("/dev/full", WriteMode::kTruncate), 0);
  EXPECT_EQ(out.write("small"), 0);  // still buffered
  EXPECT_EQ(out.flush(), ENOSPC);
  EXPECT_EQ(out.write("more"), ENOSPC);
  // The flush has emptied the buffer, so this is the remembered error and not a new one.
  EXPECT_EQ(out.close(), ENOSPC);
}

// While it lives, files may not grow beyond bytes: a write past the limit fails with EFBIG
// instead of the signal that would end the test.
class FileSizeLimit {
 public:
  // The signal is ignored before the limit drops, and the destructor restores them in reverse, so
  // the limit is never in force with the signal's old action. Only the soft limit is lowered,
  // because a process may raise that again without privileges.
  explicit FileSizeLimit(rlim_t bytes) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    EXPECT_EQ(sigaction(SIGXFSZ, &ignore, &previousAction_), 0);
    EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &previousLimit_), 0);
    rlimit limit = previousLimit_;
    limit.rlim_cur = bytes;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previousLimit_);
    sigaction(SIGXFSZ, &previousAction_, nullptr);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  struct sigaction previousAction_ {};
  rlimit previousLimit_{};
};

TEST(OutputFile, AFileSizeLimitIsReported) {
  testing::TempDir dir;
  int status = 0;
  int closed = 0;
  {
    // The limit holds for the whole process, test output sent to a file included, so results are
    // stored here and checked after the block.
    const FileSizeLimit limit(1000);
    OutputFile out;
    status = out.open(dir.file("big"), WriteMode::kTruncate);
    // 5000 bytes fit in the buffer, so this returns 0 and the limit is met only in close(). There
    // the first write takes 1000 bytes, and the attempt at the other 4000 gives EFBIG.
    if (status == 0) status = out.write(std::string(5000, 'a'));
    closed = out.close();
  }
  EXPECT_EQ(status, 0);  // the first 1000 bytes fit; the rest fails
  EXPECT_EQ(closed, EFBIG);
}

// A replacement is whole or not at all: a write that fails (here at a file size limit) leaves
// the old content and no temporary behind.
TEST(ReplaceWholeFile, ReplacesOrLeavesTheOldContent) {
  testing::TempDir dir;
  const std::string path = dir.file("state");
  const std::string temporary = dir.file("state.new");
  // path does not exist yet, so this covers creation; the next call covers replacement.
  ASSERT_EQ(replaceWholeFile(path, temporary, "first\n"), 0);
  ASSERT_EQ(replaceWholeFile(path, temporary, "second\n"), 0);
  EXPECT_EQ(testing::readFile(path), "second\n");
  EXPECT_FALSE(testing::fileExists(temporary));

  int status = 0;
  {
    const FileSizeLimit limit(1000);
    // The write is only buffered, so the failure comes from the sync, before the rename.
    status = replaceWholeFile(path, temporary, std::string(5000, 'a'));
  }
  EXPECT_EQ(status, EFBIG);
  EXPECT_EQ(testing::readFile(path), "second\n");
  EXPECT_FALSE(testing::fileExists(temporary));

  // The temporary cannot even be created in a missing folder, so path is never reached.
  EXPECT_EQ(replaceWholeFile(path, dir.file("missing/state.new"), "third\n"), ENOENT);
  EXPECT_EQ(testing::readFile(path), "second\n");
}

// A FIFO without a writer would block a plain open for ever, and a device hands out endless
// bytes: neither is opened as an input, and the refusal does not wait.
TEST(InputFile, OpenRegularRefusesWhatIsNotAFileWithoutWaiting) {
  testing::TempDir dir;
  testing::writeFile(dir.file("file"), "x");
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0644), 0);
  ASSERT_EQ(::symlink("/dev/zero", dir.file("device").c_str()), 0);
  ASSERT_EQ(::symlink(dir.file("file").c_str(), dir.file("link").c_str()), 0);
  InputFile file;
  // No process has the FIFO open, so a blocking open would hang the test here.
  EXPECT_EQ(file.openRegular(dir.file("fifo")), kNotRegularFile);
  EXPECT_EQ(file.openRegular(dir.file("device")), kNotRegularFile);
  EXPECT_EQ(file.openRegular(dir.path()), EISDIR);
  EXPECT_EQ(file.openRegular(dir.file("missing")), ENOENT);
  EXPECT_FALSE(file.isOpen());
  ASSERT_EQ(file.openRegular(dir.file("link")), 0);
  // Both sides follow links, so the link's descriptor and the target's path give one identity.
  EXPECT_EQ(file.id(), fileIdOf(dir.file("file")));
  std::string line;
  ASSERT_EQ(file.readLine(line), 0);
  EXPECT_EQ(line, "x");
}

TEST(OutputFile, KeepOpensAsItIsAndTruncateEmpties) {
  testing::TempDir dir;
  const std::string path = dir.file("out");
  testing::writeFile(path, "old content");
  OutputFile file;
  ASSERT_EQ(file.open(path, WriteMode::kKeep), 0);
  // Opening alone must leave the content in place; only truncate() below may remove it.
  EXPECT_EQ(testing::readFile(path), "old content");
  EXPECT_EQ(file.id(), fileIdOf(path));
  EXPECT_NE(file.id(), fileIdOf(dir.path()));
  ASSERT_EQ(file.truncate(), 0);
  ASSERT_EQ(file.write("new"), 0);
  ASSERT_EQ(file.close(), 0);
  // Exactly 3 bytes where 11 stood: nothing of the old text remains behind the new.
  EXPECT_EQ(testing::readFile(path), "new");
  EXPECT_EQ(fileIdOf(dir.file("missing")), std::nullopt);

  // A device has nothing to empty; a FIFO that nobody reads fails at once instead of waiting.
  ASSERT_EQ(file.open("/dev/null", WriteMode::kKeep), 0);
  EXPECT_EQ(file.truncate(), 0);
  ASSERT_EQ(file.close(), 0);
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0644), 0);
  // A non-blocking open for writing fails with ENXIO when no process reads the FIFO.
  EXPECT_EQ(file.open(dir.file("fifo"), WriteMode::kKeep), ENXIO);
}

}  // namespace
}  // namespace common
