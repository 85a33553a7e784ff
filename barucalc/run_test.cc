// The whole program on small inputs in a temporary directory: the built binary
// where exit status and files matter, run() in-process for sweeps and for
// failures that only a test hook can provoke.
#include "barucalc/run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <limits>
#include <optional>

#include "barucalc/history.h"
#include "barucalc/result_table.h"
#include "common/alloc.h"
#include "common/mod_errors.h"
#include "common/testing/test_support.h"

#ifndef BARUCALC_PROGRAM
#error "BARUCALC_PROGRAM must name the built program"
#endif

namespace barucalc {
namespace {

using common::testing::fileExists;
using common::testing::readFile;
using common::testing::TempDir;
using common::testing::writeFile;

struct Outcome {
  int status;  // exit status, or 128 + signal
  std::string output;
};

struct Entry {
  std::int32_t depth;
  std::vector<double> profile;
};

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

// One record of the model input: id, lon, lat, height, depth, maxT, averageT,
// p24, given swe, given density.
std::string record(int id, double depth, double maxT, double averageT, double p24 = 0,
                   double srcSwe = -9999, double srcRho = -9999, double height = 150) {
  char line[256];
  std::snprintf(line, sizeof line, "%10d%10.4f%10.4f%10.3f%10.3f%10.3f%10.3f%10.3f%10.3f%10.3f\n",
                id, 30.0 + id, 60.5, height, depth, maxT, averageT, p24, srcSwe, srcRho);
  return line;
}

class RunTest : public ::testing::Test {
 protected:
  void settings(int points, int layers, const std::string& result = "result.txt") {
    writeFile(dir_.file("barucalc.nl"),
              "&BARUCALC\n POINTSCOUNT = " + std::to_string(points) +
                  ", SATELLITEDATACOUNT = 0, SWERHOLAYERSCOUNT = " + std::to_string(layers) +
                  "\n YEAR = 2013, MONTH = 1, DAY = 15, HOUR = 6\n"
                  " FILENAME_HISTORY = 'history.bin', FILENAME_BARUIN = 'baru.in'\n"
                  " FILENAME_BARURESULT = '" +
                  result + "', FILENAME_SATELLITEDATA = 'sat.txt'\n/\n");
  }
  void input(const std::string& records) { writeFile(dir_.file("baru.in"), "header\n" + records); }
  std::string file(const std::string& name) const { return dir_.file(name); }

  // Runs the built program in the directory; stdout goes to a file outside it.
  Outcome runProgram(std::optional<rlim_t> fileSizeLimit = std::nullopt) {
    const std::string log = logDir_.file("stdout");
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0 || ::dup2(fd, STDOUT_FILENO) < 0 || ::chdir(dir_.path().c_str()) != 0) _exit(120);
      if (fileSizeLimit) {
        // With SIGXFSZ ignored, a write past the limit fails with EFBIG.
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{*fileSizeLimit, *fileSizeLimit};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(121);
      }
      ::execl(BARUCALC_PROGRAM, BARUCALC_PROGRAM, static_cast<char*>(nullptr));
      _exit(122);
    }
    int wstatus = 0;
    EXPECT_EQ(::waitpid(pid, &wstatus, 0), pid);
    const int status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    return {status, readFile(log)};
  }

  Outcome runInProcess() {
    common::testing::ScopedChdir chdir(dir_.path());
    common::testing::ScopedStdout out;
    const int status = run();
    return {status, out.text()};
  }

  static std::string lastLine(const std::string& text) {
    std::string trimmed = text;
    while (!trimmed.empty() && trimmed.back() == '\n') trimmed.pop_back();
    return trimmed.substr(trimmed.find_last_of('\n') + 1);
  }

  // After a stopped run: one error line, the old history as it was, the ".tmp" left.
  void expectStopped(const Outcome& outcome, int kind, const std::string& line,
                     const std::string& oldHistory) {
    EXPECT_EQ(outcome.status, kind);
    EXPECT_EQ(lastLine(outcome.output), line);
    EXPECT_EQ(outcome.output.find("completed"), std::string::npos);
    EXPECT_EQ(readFile(file("history.bin")), oldHistory);
    EXPECT_TRUE(fileExists(file("history.bin.tmp")));
  }

  TempDir dir_;
  TempDir logDir_;
};

TEST_F(RunTest, FirstTermThenSecondTermReadsTheHistoryBack) {
  settings(3, 2);
  input(record(1, 3, -1, -3) +               // new pack of 3 cm
        record(2, 40, -1, -3, 0, 50, 300) +  // given values: no profile kept
        record(3, 0, 2, 1));                 // no snow
  const Outcome first = runProgram();
  ASSERT_EQ(first.status, 0) << first.output;
  EXPECT_EQ(first.output,
            "\n>>> barucalc is started! v.0.115\n\n"
            ">>> Loading settings...\n"
            "pointsCount = 3\nsatelliteDataCount = 0\nsweRhoLayersCount = 2\n"
            "year = 2013\nmonth = 01\nday = 15\nhour = 06\n"
            "filename_history = history.bin\nfilename_baruIn = baru.in\n"
            "filename_baruResult = result.txt\nfilename_satelliteData = sat.txt\n\n"
            ">>> Loading meteo data...\n"
            ">>> Loading satellite data...\n"
            "History is empty!\n\n"
            ">>> Swe, rho calculation...\n"
            "\n>>> barucalc completed successfully!\n\n");
  EXPECT_FALSE(fileExists(file("history.bin.tmp")));
  const std::vector<Entry> term1 = historyEntries(file("history.bin"), 3);
  EXPECT_EQ(term1[0].depth, 3);
  EXPECT_EQ(term1[1].depth, 0);
  EXPECT_EQ(term1[2].depth, 0);
  const std::string result1 = readFile(file("result.txt"));
  EXPECT_NE(result1.find("         2   32.0000   60.5000    50.000   300.000    25.000   300.000"
                         "    25.000   300.000\n"),
            std::string::npos)
      << result1;

  // Second term: station 1 reports no snow (no satellite data: the pack is
  // carried on), station 2 gets a new pack, station 3 lacks precipitation.
  input(record(1, 0, -1, -3) + record(2, 4.5, -1, -3) + record(3, 0, 2, 1, -9999));
  const Outcome second = runProgram();
  ASSERT_EQ(second.status, 0) << second.output;
  EXPECT_NE(second.output.find("History exists!\n\n"), std::string::npos);
  const std::vector<Entry> term2 = historyEntries(file("history.bin"), 3);
  EXPECT_EQ(term2[0].depth, 3);
  EXPECT_EQ(term2[0].profile, term1[0].profile);
  EXPECT_EQ(term2[1].depth, 5);
  EXPECT_EQ(term2[2].depth, 0);
}

TEST_F(RunTest, SameTermFromTheSameStateGivesTheSameBytes) {
  settings(3, 3);
  writeFile(file("history.bin"), historyBytes({{4, {120, 1, 150, 1, 180, 1, 210, 1}},
                                               {2, {100, 0, 110, 0}},
                                               {12, std::vector<double>(24, 1.0)}}));
  const std::string before = readFile(file("history.bin"));
  input(record(1, 9, -1, -4, 3.2) + record(2, 1, 3, 1, 0.4) + record(3, 8, -2, -6, 0));
  ASSERT_EQ(runProgram().status, 0);
  const std::string history = readFile(file("history.bin"));
  const std::string result = readFile(file("result.txt"));
  EXPECT_NE(history, before);

  writeFile(file("history.bin"), before);
  ASSERT_EQ(runProgram().status, 0);
  EXPECT_EQ(readFile(file("history.bin")), history);
  EXPECT_EQ(readFile(file("result.txt")), result);
}

// Also: the entry beyond the stations is not carried into the new history.
TEST_F(RunTest, NegativeDepthInAnOldHistoryMeansNoSnow) {
  settings(2, 1);
  writeFile(file("history.bin"), historyBytes({{-7, {}}, {3, {100, 1, 200, 1, 300, 1}}, {1, {50, 0}}}));
  input(record(1, 5, -1, -3) + record(2, 0, -1, -3));
  ASSERT_EQ(runProgram().status, 0);
  const std::vector<Entry> entries = historyEntries(file("history.bin"), 2);
  EXPECT_EQ(entries[0].depth, 5);  // a new pack, not snowfall on a pack of -7 cm
  EXPECT_EQ(entries[1].profile, (std::vector<double>{100, 1, 200, 1, 300, 1}));
  EXPECT_NE(readFile(file("result.txt")).find("     6.000   200.000     6.000   200.000\n"),
            std::string::npos);
}

TEST_F(RunTest, ResultLayoutWithoutLayersAndWithTwelve) {
  struct Case {
    int layers;
    std::string expected;
  } const kCases[] = {
      {0,
       "        id       lon       lat       swe       rho\n"
       "         1   31.0000   60.5000     0.000     0.000\n"
       "         2   32.0000   60.5000    50.000   300.000\n"},
      {12, "        id       lon       lat       swe       rho" +
               [] {
                 std::string labels;
                 for (int k = 1; k <= 10; ++k) {
                   const std::string n = (k < 10 ? "0" : "") + std::to_string(k);
                   labels += "     swe" + n + "     rho" + n;
                 }
                 return labels;
               }() +
               "\n     swe11     rho11     swe12     rho12\n"
               "         1   31.0000   60.5000     0.000     0.000" +
               [] {
                 std::string zeros;
                 for (int k = 0; k < 20; ++k) zeros += "     0.000";
                 return zeros;
               }() +
               "\n     0.000     0.000     0.000     0.000\n"
               "         2   32.0000   60.5000    50.000   300.000" +
               [] {
                 std::string pairs;
                 for (int k = 0; k < 10; ++k) pairs += "     4.167   300.000";
                 return pairs;
               }() +
               "\n     4.167   300.000     4.167   300.000\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.layers);
    std::remove(file("history.bin").c_str());
    settings(2, c.layers);
    input(record(1, 0, 2, 1) + record(2, 40, -1, -3, 0, 50, 300));
    ASSERT_EQ(runProgram().status, 0);
    EXPECT_EQ(readFile(file("result.txt")), c.expected);
  }
}

TEST_F(RunTest, NoStations) {
  settings(0, 2);
  input("");
  ASSERT_EQ(runProgram().status, 0);
  EXPECT_EQ(readFile(file("history.bin")), "");
  EXPECT_EQ(readFile(file("result.txt")), resultHeader(2));
}

TEST_F(RunTest, StopsWithOneLineAndKeepsTheOldHistory) {
  const std::string old = historyBytes({{2, {100, 1, 200, 1}}});
  settings(2, 1);
  input(record(1, 3, -1, -3) + record(2, 0, 2, 1));
  writeFile(file("history.bin"), old);

  // Shorter than the stations.
  expectStopped(runProgram(), 3, "File read error. Msg: history.bin Code = -1", old);

  // The ".tmp" of that stopped run is still there.
  expectStopped(runProgram(), 2, "File open error. Msg: history.bin.tmp Code = 17", old);
  std::remove(file("history.bin.tmp").c_str());

  // Fewer input records than stations.
  settings(3, 1);
  const Outcome fewer = runProgram();
  EXPECT_EQ(fewer.status, 3);
  EXPECT_EQ(lastLine(fewer.output), "File read error. Msg: baru.in Code = -1");
  EXPECT_FALSE(fileExists(file("history.bin.tmp")));
  EXPECT_EQ(readFile(file("history.bin")), old);
}

TEST_F(RunTest, MissingSettingsFileIsCreatedAndFails) {
  const Outcome outcome = runProgram();
  EXPECT_EQ(outcome.status, 3);
  EXPECT_EQ(lastLine(outcome.output),
            "File read error. Msg: ./barucalc.nl Code = " + std::to_string(common::kGroupMissing));
  EXPECT_EQ(readFile(file("barucalc.nl")), "");
}

TEST_F(RunTest, UnreadableOldHistoryStopsTheRun) {
  settings(1, 1);
  input(record(1, 3, -1, -3));
  ASSERT_EQ(::mkdir(file("history.bin").c_str(), 0755), 0);
  const Outcome outcome = runProgram();
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(lastLine(outcome.output),
            "File open error. Msg: history.bin Code = " + std::to_string(EISDIR));
  EXPECT_FALSE(fileExists(file("history.bin.tmp")));
}

TEST_F(RunTest, FailedWritesEndNonZeroAndKeepTheOldHistory) {
  // A deep pack carried on: 80 cells make a history entry of 1284 bytes.
  const std::string old = historyBytes({{80, std::vector<double>(160, 1.0)}});
  input(record(1, 0, -1, -3));
  writeFile(file("history.bin"), old);

  settings(1, 1, "/dev/full");
  expectStopped(runProgram(), 7, "Error. Msg: /dev/full", old);
  std::remove(file("history.bin.tmp").c_str());

  settings(1, 1);
  expectStopped(runProgram(/*fileSizeLimit=*/1000), 7, "Error. Msg: history.bin.tmp", old);
  std::remove(file("history.bin.tmp").c_str());

  // The same run without the limit succeeds.
  ASSERT_EQ(runProgram().status, 0);
  EXPECT_EQ(readFile(file("history.bin")), old);
}

TEST_F(RunTest, EveryTruncatedHistoryFailsCleanly) {
  settings(3, 2);
  input(record(1, 5, -1, -3, 1.5) + record(2, 0, -1, -3) + record(3, 2, 1, 0.5, 2));
  const std::string full =
      historyBytes({{3, {100, 1, 200, 1, 300, 1}}, {0, {}}, {4, {90, 0, 95, 0, 99, 0, 120, 0}}});
  for (std::size_t length = 0; length <= full.size(); ++length) {
    SCOPED_TRACE(length);
    const std::string cut = full.substr(0, length);
    writeFile(file("history.bin"), cut);
    std::remove(file("history.bin.tmp").c_str());
    const Outcome outcome = runInProcess();
    if (length == 0 || length == full.size()) {
      EXPECT_EQ(outcome.status, 0) << outcome.output;
    } else {
      EXPECT_EQ(outcome.status, 3);
      EXPECT_EQ(lastLine(outcome.output).rfind("File read error. Msg: history.bin Code = ", 0), 0u);
      EXPECT_EQ(readFile(file("history.bin")), cut);
    }
  }
}

TEST_F(RunTest, AllocationFailuresNameTheArray) {
  settings(1, 2);
  input(record(1, 3, -1, -3));
  writeFile(file("history.bin"), historyBytes({{2, {100, 1, 200, 1}}}));
  for (const char* name : {"rhoByLayers", "sweByLayers", "snowDepthData_old", "snowDepthData"}) {
    SCOPED_TRACE(name);
    std::remove(file("history.bin.tmp").c_str());
    common::failingAllocationForTest() = name;
    const Outcome outcome = runInProcess();
    common::failingAllocationForTest() = "";
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(lastLine(outcome.output), std::string("Memory allocation error. Msg: ") + name +
                                            " Code = " + std::to_string(ENOMEM));
  }
}

// Odd values pass the readers unchecked; the run must still end with success
// or one error line, never a crash or an out-of-range access.
TEST_F(RunTest, MalformedValuesNeverCrash) {
  const std::string history = historyBytes({{3, {100, 1, 200, 1, 300, 1}}, {2, {90, 0, 95, 0}}});
  struct Case {
    const char* name;
    int points, layers;
    std::string records;
    std::string satellite;
    int status;
  } const kCases[] = {
      {"negative counts", -5, -2, "", "h\n", 0},
      {"depths that are no depths", 2, 1,
       "1 0 0 1 NaN -1 -3 0 -9999 -9999\n2 0 0 1 1e300 -1 -3 0 -9999 -9999\n", "", 0},
      {"negative infinite depth", 2, 1,
       "1 0 0 1 -Inf -1 -3 0 -9999 -9999\n2 0 0 1 -1e300 -1 -3 0 -9999 -9999\n", "", 0},
      {"coordinates beyond range, nearest-point search", 2, 3,
       "1 1e300 NaN 1 0 -1 -3 0 -9999 -9999\n2 -1e300 1e300 1 0 -1 -3 0 -9999 -9999\n",
       "h\n0 0 0\nNaN NaN 0\n1e308 -1e308 0\n", 0},
      {"odd weather", 2, 2,
       "1 0 0 1 5 NaN NaN NaN -9999 -9999\n2 0 0 1 1 1e308 -1e308 1e308 -9999 -9999\n", "", 0},
      {"given values that do not fit the table", 2, 12,
       "1 0 0 1 0 0 0 0 1e300 -1e300\n2 0 0 1 0 0 0 0 NaN Inf\n", "", 0},
      {"binary garbage", 2, 1, std::string("\x01\x02\xff\n\0\0\n", 7), "", 3},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    writeFile(file("history.bin"), history);
    std::remove(file("history.bin.tmp").c_str());
    writeFile(file("barucalc.nl"),
              "&BARUCALC POINTSCOUNT = " + std::to_string(c.points) + ", SATELLITEDATACOUNT = 3, " +
                  "SWERHOLAYERSCOUNT = " + std::to_string(c.layers) +
                  ", FILENAME_HISTORY = 'history.bin', FILENAME_BARUIN = 'baru.in', " +
                  "FILENAME_BARURESULT = 'result.txt', FILENAME_SATELLITEDATA = 'sat.txt' /\n");
    input(c.records);
    writeFile(file("sat.txt"), c.satellite);
    const Outcome outcome = runInProcess();
    EXPECT_EQ(outcome.status, c.status) << outcome.output;
  }
}

TEST(RoundedSnowDepth, HalvesAwayFromZeroAndNoDepthIsMissing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double depth;
    std::int32_t cells;
  } kCases[] = {
      {2.5, 3},
      {-2.5, -3},
      {2.49, 2},
      {0, 0},
      {-0.4, 0},
      {-9999, -9999},
      {2147483647.4, 2147483647},
      {2147483647.5, -1},
      {-1e10, -1},
      {nan, -1},
  };
  for (const auto& c : kCases) EXPECT_EQ(roundedSnowDepth(c.depth), c.cells) << c.depth;
}

}  // namespace
}  // namespace barucalc
