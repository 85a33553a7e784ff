#include "barucalc/run_fixture.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "barucalc/history.h"
#include "barucalc/run.h"
#include "common/file_io.h"

namespace barucalc::test {

using common::testing::fileExists;
using common::testing::readFile;
using common::testing::writeFile;

std::string historyBytes(const std::vector<Entry>& entries) {
  std::string out;
  for (const Entry& e : entries) appendHistoryEntry(out, e.depth, e.profile);
  return out;
}

std::vector<Entry> historyEntries(const std::string& path, int count) {
  common::InputFile file;
  EXPECT_EQ(file.open(path), 0) << path;
  std::vector<Entry> entries(static_cast<std::size_t>(count));
  for (Entry& e : entries) EXPECT_EQ(readHistoryEntry(file, path, e.depth, e.profile), 0);
  EXPECT_TRUE(file.atEnd()) << "more entries than stations in " << path;
  return entries;
}

std::string record(int id, double depth, double maxT, double averageT, double p24, double srcSwe,
                   double srcRho, double height) {
  char line[256];
  std::snprintf(line, sizeof line, "%10d%10.4f%10.4f%10.3f%10.3f%10.3f%10.3f%10.3f%10.3f%10.3f\n",
                id, 30.0 + id, 60.5, height, depth, maxT, averageT, p24, srcSwe, srcRho);
  return line;
}

std::string lastLine(const std::string& text) {
  std::string trimmed = text;
  while (!trimmed.empty() && trimmed.back() == '\n') trimmed.pop_back();
  return trimmed.substr(trimmed.find_last_of('\n') + 1);
}

std::string settingsText(const TermSettings& s) {
  return "&BARUCALC\n POINTSCOUNT = " + std::to_string(s.points) +
         ", SATELLITEDATACOUNT = 0, SWERHOLAYERSCOUNT = " + std::to_string(s.layers) +
         "\n YEAR = 2013, MONTH = 1, DAY = 15, HOUR = 6\n FILENAME_HISTORY = '" + s.history +
         "', FILENAME_BARUIN = '" + s.input + "'\n FILENAME_BARURESULT = '" + s.result +
         "', FILENAME_SATELLITEDATA = '" + s.satellite + "'\n/\n";
}

void RunTest::settings(const TermSettings& settings) {
  writeFile(dir_.file("barucalc.nl"), settingsText(settings));
}

void RunTest::input(const std::string& records) {
  writeFile(dir_.file("baru.in"), "header\n" + records);
}

Outcome RunTest::runProgram(std::optional<rlim_t> fileSizeLimit) {
  const std::string out = logDir_.file("stdout");
  const std::string err = logDir_.file("stderr");
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (outFd < 0 || errFd < 0 || ::dup2(outFd, STDOUT_FILENO) < 0 ||
        ::dup2(errFd, STDERR_FILENO) < 0 || ::chdir(dir_.path().c_str()) != 0) {
      _exit(120);
    }
    if (fileSizeLimit) {
      // With SIGXFSZ ignored, a write past the limit fails with EFBIG.
      ::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{*fileSizeLimit, *fileSizeLimit};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(121);
    }
    ::alarm(60);  // outlives the exec
    ::execl(BARUCALC_PROGRAM, BARUCALC_PROGRAM, static_cast<char*>(nullptr));
    _exit(122);
  }
  int wstatus = 0;
  EXPECT_EQ(::waitpid(pid, &wstatus, 0), pid);
  const int status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  return {status, readFile(out), readFile(err)};
}

Outcome RunTest::runInProcess() {
  common::testing::ScopedChdir chdir(dir_.path());
  common::testing::ScopedStdout out;
  common::testing::ScopedStderr errors;
  const int status = run();
  return {status, out.text(), errors.text()};
}

void RunTest::expectStopped(const Outcome& outcome, int kind, const std::string& line,
                            const std::string& oldHistory) {
  EXPECT_EQ(outcome.status, kind);
  EXPECT_EQ(lastLine(outcome.output), line);
  EXPECT_EQ(outcome.output.find("completed"), std::string::npos);
  EXPECT_EQ(readFile(file("history.bin")), oldHistory);
  EXPECT_TRUE(fileExists(file("history.bin.tmp")));
}

}  // namespace barucalc::test
