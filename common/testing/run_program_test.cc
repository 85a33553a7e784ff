/*
 * Checks the program runner with small shell scripts whose output, exit status and files show what
 * the child was given. Most cases go through shell(), which runs one script to its end, and cover
 * separate streams, large input, environment changes, signals, the timeout and the file-size
 * limit.
 */
#include "common/testing/run_program.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>

#include "common/testing/test_support.h"

namespace common::testing {
namespace {

Outcome shell(const std::string& script, const RunOptions& options = {}) {
  return run("/bin/sh", {"-c", script}, options);
}

TEST(RunProgram, KeepsTheStreamsApartAndRunsInTheDirectory) {
  TempDir dir;
  const Outcome outcome = shell("pwd; echo cause >&2; exit 3", {.directory = dir.path()});
  EXPECT_EQ(outcome.status, 3);
  EXPECT_FALSE(outcome.timedOut);
  EXPECT_EQ(outcome.output, dir.path() + "\n");
  EXPECT_EQ(outcome.errors, "cause\n");
}

// More than a pipe holds in each direction: feeding and reading must not wait on each other.
TEST(RunProgram, FeedsTheInputWhileReadingBothStreams) {
  // 1 MiB, which tee sends to both streams, so a runner that wrote all its input before reading
  // would deadlock.
  const std::string input(1 << 20, 'x');
  const Outcome outcome = shell("tee /dev/stderr", {.input = input});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.output.size(), input.size());
  EXPECT_EQ(outcome.errors.size(), input.size());
  EXPECT_EQ(shell("cat").output, "") << "without input the program reads an empty stream";
}

TEST(RunProgram, EnvironmentChangesApplyInOrder) {
  // The ${A-unset} form prints "unset" only for a variable that does not exist, which tells a
  // removed one from an empty one.
  const Outcome outcome = shell("echo \"${A-unset} ${B-unset} ${HOME-unset}\"",
                                {.environment = {"A=1", "B=2", "B", "HOME", "HOME=/h"}});
  EXPECT_EQ(outcome.output, "1 unset /h\n");
}

TEST(RunProgram, EndsBySignalTimeoutAndFileSizeLimit) {
  EXPECT_EQ(shell("kill -TERM $$").status, 128 + SIGTERM);

  const auto begin = std::chrono::steady_clock::now();
  // exec puts sleep in the shell's own process, so the kill reaches it and the pipes close at
  // once.
  const Outcome hung =
      shell("echo started; exec sleep 30", {.timeout = std::chrono::milliseconds(200)});
  EXPECT_TRUE(hung.timedOut);
  EXPECT_EQ(hung.status, 128 + SIGKILL);
  EXPECT_EQ(hung.output, "started\n");
  // Well under the 30 seconds of the sleep, so the run was really cut short.
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(10));

  // A write past the limit fails instead of killing the writer.
  TempDir dir;
  // The script ends with echo, so its own status is 0 and the failure of head shows in the printed
  // number.
  const Outcome limited = shell("head -c 5000 /dev/zero > big; echo $?",
                                {.directory = dir.path(), .limits = Limits::fileSize(1000)});
  EXPECT_EQ(limited.status, 0);
  EXPECT_NE(limited.output, "0\n");
  EXPECT_EQ(readFile(dir.file("big")).size(), 1000u);
}

TEST(RunProgram, LastLineSkipsTrailingNewlines) {
  EXPECT_EQ(lastLine("one\ntwo\n\n"), "two");
  EXPECT_EQ(lastLine("only"), "only");
  EXPECT_EQ(lastLine(""), "");
}

}  // namespace
}  // namespace common::testing
