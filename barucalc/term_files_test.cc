// The files of a term: a run started while another works on the history, paths that name one
// file twice, inputs that are no files, and a history reached through a link. The built
// program is run, since what matters is its exit status, its two output streams and the files
// it leaves.
#include "barucalc/term_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <iostream>

#include "barucalc/run.h"
#include "barucalc/run_fixture.h"
#include "common/mod_errors.h"
#include "common/testing/test_support.h"

namespace barucalc {
namespace {

using common::testing::fileExists;
using common::testing::readFile;
using common::testing::writeFile;
using test::historyBytes;
using test::lastLine;
using test::Outcome;
using test::record;
using test::RunTest;
using test::TermSettings;

// Runs the term of directory in a child process that stops itself once it has opened the old
// history, as a run does that the system has just put aside. Returns the stopped child.
pid_t startHeldRun(const std::string& directory, const std::string& logs) {
  std::fflush(nullptr);  // nothing of ours may be written twice
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int out = ::open((logs + "/held.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || ::dup2(out, STDOUT_FILENO) < 0 || ::chdir(directory.c_str()) != 0) _exit(120);
    afterHistoryOpenedForTest() = [] { ::raise(SIGSTOP); };
    const int status = run();
    std::cout.flush();
    std::fflush(nullptr);
    _exit(status);
  }
  int wstatus = 0;
  EXPECT_EQ(::waitpid(pid, &wstatus, WUNTRACED), pid);
  EXPECT_TRUE(WIFSTOPPED(wstatus)) << "the run ended before it was held: " << wstatus;
  return pid;
}

int resumeAndWait(pid_t pid) {
  ::kill(pid, SIGCONT);
  int wstatus = 0;
  EXPECT_EQ(::waitpid(pid, &wstatus, 0), pid);
  return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
}

// Two consecutive terms started close together: the second run must not compute from the
// history the first is about to replace (both would succeed, and the second term would be lost
// when the first renames over it). It stops instead, and says that a live run holds the ".tmp".
TEST_F(RunTest, ASecondRunWhileTheFirstIsAtWorkStopsAndChangesNothing) {
  const std::string old = historyBytes({{3, {100, 1, 200, 1, 300, 1}}, {2, {90, 0, 95, 0}}});
  const std::string term1 = record(1, 5, -1, -3, 1.5) + record(2, 1, 3, 1, 0.4);
  const std::string term2 = record(1, 7, -2, -6, 2.0) + record(2, 2, -1, -2, 1.0);
  settings(2, 2);
  // What the two terms come to, run one after the other.
  writeFile(file("history.bin"), old);
  input(term1);
  ASSERT_EQ(runProgram().status, 0);
  const std::string afterTerm1 = readFile(file("history.bin"));
  input(term2);
  ASSERT_EQ(runProgram().status, 0);
  const std::string afterBoth = readFile(file("history.bin"));

  writeFile(file("history.bin"), old);
  input(term1);
  const pid_t first = startHeldRun(dir_.path(), logDir_.path());
  input(term2);  // the held run has read its input already
  const Outcome second = runProgram();
  EXPECT_EQ(second.status, common::kFileOpenError);
  EXPECT_EQ(lastLine(second.output), "File open error. Msg: history.bin.tmp Code = 17");
  EXPECT_NE(second.errors.find("history.bin.tmp belongs to another barucalc run that is still "
                               "going"),
            std::string::npos)
      << second.errors;
  EXPECT_EQ(readFile(file("history.bin")), old);

  EXPECT_EQ(resumeAndWait(first), 0) << readFile(logDir_.file("held.out"));
  EXPECT_EQ(readFile(file("history.bin")), afterTerm1);
  // The stopped term, run again, follows the first.
  ASSERT_EQ(runProgram().status, 0);
  EXPECT_EQ(readFile(file("history.bin")), afterBoth);
}

TEST_F(RunTest, AFileWrittenThatIsAFileReadIsRefusedBeforeAnythingIsWritten) {
  const std::string old = historyBytes({{2, {100, 1, 200, 1}}});
  input(record(1, 3, -1, -3));
  writeFile(file("sat.txt"), "lon lat snow\n30 60 1\n");
  writeFile(file("history.bin"), old);
  ASSERT_EQ(::link(file("history.bin").c_str(), file("hard").c_str()), 0);
  ASSERT_EQ(::symlink("history.bin", file("soft").c_str()), 0);
  // Leads to the new history, which exists only once the run has created it.
  ASSERT_EQ(::symlink("history.bin.tmp", file("later").c_str()), 0);
  const std::string kSameFile = " Code = " + std::to_string(common::kSameFile);
  const struct Case {
    const char* name;
    TermSettings settings;
    std::string written;
    std::string meets;  // what standard error says the written file is
    bool tmpLeft = false;
  } kCases[] = {
      {"result is the history",
       {.result = "history.bin"},
       "history.bin",
       "the history history.bin"},
      {"result is the history by another name",
       {.result = "./history.bin"},
       "./history.bin",
       "the history history.bin"},
      {"result is a hard link to the history", {.result = "hard"}, "hard", "the history"},
      {"result is a link to the history", {.result = "soft"}, "soft", "the history"},
      {"result is the new history",
       {.result = "history.bin.tmp"},
       "history.bin.tmp",
       "the new history history.bin.tmp"},
      {"result is the model input", {.result = "baru.in"}, "baru.in", "the model input baru.in"},
      {"result is the satellite file", {.result = "sat.txt"}, "sat.txt", "the satellite file"},
      {"result is the settings file",
       {.result = "barucalc.nl"},
       "barucalc.nl",
       "the settings file ./barucalc.nl"},
      {"history is the model input", {.history = "baru.in"}, "baru.in", "the model input"},
      {"history is the settings file",
       {.history = "./barucalc.nl"},
       "./barucalc.nl",
       "the settings file"},
      {"result leads to the new history once it exists",
       {.result = "later"},
       "later",
       "the new history",
       true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    settings(c.settings);
    std::remove(file("history.bin.tmp").c_str());
    const std::string settingsBefore = readFile(file("barucalc.nl"));
    const Outcome outcome = runProgram();
    EXPECT_EQ(outcome.status, common::kFileOpenError);
    EXPECT_EQ(lastLine(outcome.output), "File open error. Msg: " + c.written + kSameFile);
    EXPECT_NE(outcome.errors.find(" is the same file as " + c.meets), std::string::npos)
        << outcome.errors;
    EXPECT_EQ(readFile(file("history.bin")), old);
    EXPECT_EQ(readFile(file("baru.in")), "header\n" + record(1, 3, -1, -3));
    EXPECT_EQ(readFile(file("sat.txt")), "lon lat snow\n30 60 1\n");
    EXPECT_EQ(readFile(file("barucalc.nl")), settingsBefore);
    EXPECT_EQ(fileExists(file("history.bin.tmp")), c.tmpLeft);
  }

  // Before the first term neither exists, and the names alone show it.
  std::remove(file("history.bin.tmp").c_str());
  std::remove(file("history.bin").c_str());
  settings({.result = "history.bin"});
  const Outcome first = runProgram();
  EXPECT_EQ(lastLine(first.output), "File open error. Msg: history.bin" + kSameFile);
  EXPECT_FALSE(fileExists(file("history.bin")));
  EXPECT_FALSE(fileExists(file("history.bin.tmp")));
}

// A FIFO blocks an open until some writer comes, a device hands out endless bytes: they are
// refused at once, before a ".tmp" exists to block the next run.
TEST_F(RunTest, InputsThatAreNoFilesAreRefusedWithoutWaiting) {
  input(record(1, 3, -1, -3));
  ASSERT_EQ(::mkfifo(file("fifo").c_str(), 0644), 0);
  ASSERT_EQ(::symlink("/dev/zero", file("zero").c_str()), 0);
  ASSERT_EQ(::mkdir(file("folder").c_str(), 0755), 0);
  const std::string kNotAFile = " Code = " + std::to_string(common::kNotRegularFile);
  const struct Case {
    const char* name;
    TermSettings settings;
    std::string line;
  } kCases[] = {
      {"history is a FIFO", {.history = "fifo"}, "File open error. Msg: fifo" + kNotAFile},
      {"history leads to a device", {.history = "zero"}, "File open error. Msg: zero" + kNotAFile},
      {"model input is a FIFO", {.input = "fifo"}, "File open error. Msg: fifo" + kNotAFile},
      {"satellite file is a FIFO", {.satellite = "fifo"}, "File open error. Msg: fifo" + kNotAFile},
      {"satellite file is a folder",
       {.satellite = "folder"},
       "File open error. Msg: folder Code = " + std::to_string(EISDIR)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    settings(c.settings);
    const Outcome outcome = runProgram();
    EXPECT_EQ(outcome.status, common::kFileOpenError);
    EXPECT_EQ(lastLine(outcome.output), c.line);
    EXPECT_FALSE(fileExists(file("history.bin.tmp")));
    EXPECT_FALSE(fileExists(file("fifo.tmp")));
    EXPECT_FALSE(fileExists(file("result.txt")));
  }
}

TEST_F(RunTest, ALinkedHistoryIsReplacedBesideItsFileAndTheLinkStays) {
  const std::string old = historyBytes({{2, {100, 1, 200, 1}}});
  settings(1, 1);
  input(record(1, 3, -1, -3));
  writeFile(file("history.bin"), old);
  ASSERT_EQ(runProgram().status, 0);
  const std::string expected = readFile(file("history.bin"));

  ASSERT_EQ(::mkdir(file("season").c_str(), 0755), 0);
  writeFile(file("season/history.bin"), old);
  std::remove(file("history.bin").c_str());
  ASSERT_EQ(::symlink("season/history.bin", file("history.bin").c_str()), 0);
  const Outcome linked = runProgram();
  ASSERT_EQ(linked.status, 0) << linked.output;
  EXPECT_EQ(readFile(file("season/history.bin")), expected);
  char target[64] = {};
  ASSERT_EQ(::readlink(file("history.bin").c_str(), target, sizeof target - 1), 18);
  EXPECT_STREQ(target, "season/history.bin");
  EXPECT_FALSE(fileExists(file("season/history.bin.tmp")));
  EXPECT_FALSE(fileExists(file("history.bin.tmp")));

  // A link that leads nowhere (its volume not mounted, say) is no first term: starting the
  // season from nothing would throw away every station's snow.
  std::remove(file("season/history.bin").c_str());
  const Outcome dangling = runProgram();
  EXPECT_EQ(dangling.status, common::kFileOpenError);
  EXPECT_EQ(lastLine(dangling.output),
            "File open error. Msg: history.bin Code = " + std::to_string(ENOENT));
  EXPECT_FALSE(fileExists(file("season/history.bin")));
  EXPECT_FALSE(fileExists(file("season/history.bin.tmp")));
  EXPECT_FALSE(fileExists(file("history.bin.tmp")));
}

}  // namespace
}  // namespace barucalc
