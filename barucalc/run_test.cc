// The whole program on small inputs in a temporary directory: the built binary
// where exit status and files matter, run() in-process for sweeps and for
// failures that only a test hook can provoke.
#include "barucalc/run.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <limits>

#include "barucalc/history.h"
#include "barucalc/result_table.h"
#include "barucalc/run_fixture.h"
#include "common/alloc.h"
#include "common/mod_errors.h"
#include "common/testing/test_support.h"

namespace barucalc {
namespace {

using common::testing::fileExists;
using common::testing::readFile;
using common::testing::TempDir;
using common::testing::writeFile;
using test::Entry;
using test::historyBytes;
using test::historyEntries;
using test::lastLine;
using test::Outcome;
using test::record;
using test::RunTest;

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
  writeFile(file("history.bin"),
            historyBytes({{-7, {}}, {3, {100, 1, 200, 1, 300, 1}}, {1, {50, 0}}}));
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

  // The ".tmp" of that stopped run is still there, and no running process holds it.
  const Outcome blocked = runProgram();
  expectStopped(blocked, 2, "File open error. Msg: history.bin.tmp Code = 17", old);
  EXPECT_NE(blocked.errors.find("history.bin.tmp was left by a run that stopped before it "
                                "finished"),
            std::string::npos)
      << blocked.errors;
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

// Without a history path the run would write a file named ".tmp" and fail at the end; without
// a result path it would leave a ".tmp" behind. Both stop before anything is read or written.
TEST_F(RunTest, AnEmptyPathToWriteIsASettingsFailure) {
  input(record(1, 3, -1, -3));
  const struct {
    test::TermSettings settings;
    std::string line;
  } kCases[] = {
      {{.history = ""}, "File read error. Msg: ./barucalc.nl: FILENAME_HISTORY is empty Code = -8"},
      {{.result = "  "},
       "File read error. Msg: ./barucalc.nl: FILENAME_BARURESULT is empty Code = -8"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    settings(c.settings);
    const Outcome outcome = runProgram();
    EXPECT_EQ(outcome.status, common::kFileReadError);
    EXPECT_EQ(lastLine(outcome.output), c.line);
    EXPECT_FALSE(fileExists(file(".tmp")));
    EXPECT_FALSE(fileExists(file("history.bin.tmp")));
  }
}

// The error line gives the cause as a number; a second line on standard error names it. Where
// the run has explained a refusal there already, it adds nothing.
TEST_F(RunTest, AFailureNamesItsCauseOnStandardError) {
  std::string misspelt = test::settingsText({});
  misspelt.replace(misspelt.find("FILENAME_HISTORY"), 16, "FILENAME_HISTRY");
  const std::string longResult(1025, 'r');
  const struct {
    const char* name;
    std::string settings;
    std::string history;  // "" for none
    std::string line;
    std::string errors;
  } kCases[] = {
      {"unknown key", misspelt, "", "File read error. Msg: ./barucalc.nl Code = -6",
       "barucalc: ./barucalc.nl line 4: unknown key FILENAME_HISTRY\n"},
      {"a path longer than its field", test::settingsText({.result = longResult}), "",
       "File read error. Msg: ./barucalc.nl Code = -8",
       "barucalc: ./barucalc.nl line 5: FILENAME_BARURESULT value '" + std::string(60, 'r') +
           "...' (1025 characters) is longer than its 1024 characters\n"},
      {"negative layer count", test::settingsText({.layers = -1}), "",
       "File read error. Msg: ./barucalc.nl: SWERHOLAYERSCOUNT is negative Code = -8",
       "barucalc: ./barucalc.nl: SWERHOLAYERSCOUNT = -1 is negative\n"},
      {"missing model input", test::settingsText({.input = "input/x.txt"}), "",
       "File open error. Msg: input/x.txt Code = 2",
       "barucalc: input/x.txt: No such file or directory\n"},
      {"history shorter than the stations", test::settingsText({.points = 2}),
       historyBytes({{1, {100, 1}}}), "File read error. Msg: history.bin Code = -1",
       "barucalc: history.bin: the file ends before all its records\n"},
  };
  input(record(1, 3, -1, -3) + record(2, 0, 2, 1));
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::remove(file("history.bin").c_str());
    std::remove(file("history.bin.tmp").c_str());
    if (!c.history.empty()) writeFile(file("history.bin"), c.history);
    writeFile(file("barucalc.nl"), c.settings);
    const Outcome outcome = runProgram();
    EXPECT_NE(outcome.status, 0);
    EXPECT_EQ(lastLine(outcome.output), c.line);
    EXPECT_EQ(outcome.errors, c.errors);
  }

  // The ".tmp" left by the stopped run is explained once, and nothing more is said.
  const Outcome blocked = runProgram();
  EXPECT_EQ(blocked.status, 2);
  EXPECT_EQ(std::count(blocked.errors.begin(), blocked.errors.end(), '\n'), 1) << blocked.errors;
  EXPECT_NE(blocked.errors.find("was left by a run that stopped"), std::string::npos);
}

// A satellite file the settings name and count points in, but that is not there, leaves the
// term without satellite data, as before; standard error says so.
TEST_F(RunTest, AMissingSatelliteFileIsWarnedAbout) {
  input(record(1, 3, -1, -3));
  const struct {
    int count;
    std::string errors;
  } kCases[] = {
      {2, "barucalc: WARNING: satellite file sat.txt not found: no satellite data this term\n"},
      {0, ""},  // none expected, none missed
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.count);
    std::string text = test::settingsText({});
    text.replace(text.find("SATELLITEDATACOUNT = 0"), 22,
                 "SATELLITEDATACOUNT = " + std::to_string(c.count));
    writeFile(file("barucalc.nl"), text);
    const Outcome outcome = runProgram();
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    EXPECT_EQ(outcome.errors, c.errors);
  }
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
      {"negative point count, refused before the history is touched", -5, 0, "", "h\n", 3},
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

// A value that no run writes would be carried into every later term: the run stops instead,
// naming the entry and the cell, and the old history stays for a rerun once it is mended.
TEST_F(RunTest, ACellNoRunWritesStopsTheRunNamingTheEntry) {
  settings(2, 1);
  input(record(1, 3, -1, -3) + record(2, 2, -1, -3));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  const struct {
    const char* name;
    double density, mode;
    bool sound;
  } kCases[] = {
      {"NaN density", nan, 1.0, false},
      {"infinite density", infinity, 0.0, false},
      {"above the cap", 700.5, 0.0, false},
      {"an exponent bit flipped", 200.0 * 0x1p64, 0.0, false},
      {"mode of one half", 200.0, 0.5, false},
      {"mode of two", 200.0, 2.0, false},
      {"mode of minus zero", 200.0, -0.0, false},
      {"NaN mode", 200.0, nan, false},
      {"at the cap", 700.0, 1.0, true},
      {"no density", 0.0, 0.0, true},
      {"below zero", -40.0, 1.0, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string old = historyBytes({{2, {120, 1, 150, 0}}, {2, {100, 0, c.density, c.mode}}});
    writeFile(file("history.bin"), old);
    std::remove(file("history.bin.tmp").c_str());
    const Outcome outcome = runInProcess();
    if (c.sound) {
      EXPECT_EQ(outcome.status, 0) << outcome.output;
    } else {
      expectStopped(outcome, common::kFileReadError,
                    "File read error. Msg: history.bin: entry 2, cell 2 Code = " +
                        std::to_string(common::kCorrupt),
                    old);
    }
  }
}

// Whatever single bit of a history is flipped, the run either refuses the history or carries
// only values a run can have written; a flipped bit of a mode is always refused.
TEST_F(RunTest, NoFlippedBitOfTheHistoryIsCarriedForward) {
  settings(2, 2);
  input(record(1, 4, -1, -3, 1.5) + record(2, 2, -1, -8, 0.2));
  const std::string valid = historyBytes({{3, {110, 1, 180, 1, 240, 0}}, {2, {300, 0, 650, 1}}});
  // Byte offsets of the modes: a 4-byte depth, then cells of a density and a mode of 8 bytes.
  const auto isModeByte = [](std::size_t byte) {
    const std::size_t entry2 = 4 + 3 * 16;
    if (byte < entry2) return byte >= 4 && (byte - 4) % 16 >= 8;
    return byte >= entry2 + 4 && (byte - entry2 - 4) % 16 >= 8;
  };
  int refused = 0;
  for (std::size_t bit = 0; bit < 8 * valid.size(); ++bit) {
    SCOPED_TRACE(bit);
    std::string flipped = valid;
    flipped[bit / 8] = static_cast<char>(flipped[bit / 8] ^ (1 << (bit % 8)));
    writeFile(file("history.bin"), flipped);
    std::remove(file("history.bin.tmp").c_str());
    const Outcome outcome = runInProcess();
    if (outcome.status == 0) {
      EXPECT_FALSE(isModeByte(bit / 8));
      for (const Entry& e : historyEntries(file("history.bin"), 2)) {
        EXPECT_EQ(firstUnsoundCell(e.profile), 0u);
      }
    } else {
      EXPECT_EQ(outcome.status, common::kFileReadError);
      EXPECT_EQ(readFile(file("history.bin")), flipped);
      ++refused;
    }
  }
  std::cout << refused << " of " << 8 * valid.size() << " flipped bits refused\n";
}

// The step that keeps an unchanged pack under precipitation lowers every cell by a whole number
// each cold term, with no floor: a shallow pack goes below zero within days of such terms. Every
// term must still read the history the term before wrote.
TEST_F(RunTest, DensitiesTheModelDrivesBelowZeroStillRead) {
  settings(1, 1);
  writeFile(file("history.bin"), historyBytes({{2, {118.97, 1, 183.05, 1}}}));
  input(record(1, 2, -25, -30, 0.5));  // depth unchanged, snow too light to show, -30 degrees
  for (int term = 1; term <= 20; ++term) {
    const Outcome outcome = runInProcess();
    ASSERT_EQ(outcome.status, 0) << "term " << term << "\n" << outcome.output;
  }
  EXPECT_LT(historyEntries(file("history.bin"), 1)[0].profile[2], 0.0);
}

// Nor does a run write what the next would refuse: only absurd weather can make such a value
// (a precipitation of -1e308 melts a pack to minus infinity).
TEST_F(RunTest, ANewCellTheNextRunWouldRefuseIsNeverWritten) {
  settings(1, 1);
  const std::string old = historyBytes({{4, {100, 0, 100, 0, 100, 0, 100, 0}}});
  writeFile(file("history.bin"), old);
  input("1 31 60.5 150 3 1 -1 -1e308 -9999 -9999\n");  // a quarter melted
  expectStopped(runInProcess(), common::kOtherError, "Error. Msg: snowDepthData: station 1, cell 1",
                old);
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
