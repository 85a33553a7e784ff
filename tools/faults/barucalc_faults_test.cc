// barucalc against broken files at the process level: a result file that
// hits the file-size limit, and corrupt old histories under a memory limit.
// (Its own tests cover /dev/full as the result, the limit on the new history
// and every truncation of a history.)
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "barucalc/history.h"
#include "common/mod_errors.h"
#include "common/testing/run_program.h"
#include "common/testing/test_support.h"
#include "tools/faults/barucalc_term.h"

namespace faults {
namespace {

using common::testing::fileExists;
using common::testing::lastLine;
using common::testing::Limits;
using common::testing::Outcome;
using common::testing::readFile;
using common::testing::run;
using common::testing::TempDir;
using common::testing::writeFile;

// A stopped run: one error line, no success line, the old history as it was.
void expectStopped(const Outcome& outcome, int status, const std::string& line,
                   const std::string& directory, const std::string& oldHistory) {
  EXPECT_EQ(outcome.status, status) << outcome.output;
  EXPECT_EQ(lastLine(outcome.output), line);
  EXPECT_EQ(outcome.output.find("completed successfully"), std::string::npos);
  EXPECT_EQ(readFile(directory + "/history.bin"), oldHistory);
}

TEST(BarucalcWriteFailure, ResultFileOverTheSizeLimit) {
  TempDir dir;
  // Shallow packs: four bytes of history per station against a row of
  // result, so the result file reaches the limit first.
  const std::string old = writeTerm(
      dir.path(), {.stations = 400, .minDepth = 0, .maxDepth = 0, .change = 0, .layers = 2});
  ASSERT_LT(old.size() * 2, 8000u);
  const Outcome outcome =
      run(BARUCALC_PROGRAM, {}, {.directory = dir.path(), .limits = Limits::fileSize(8000)});
  expectStopped(outcome, common::kOtherError, "Error. Msg: result.txt", dir.path(), old);
  EXPECT_TRUE(fileExists(dir.file("history.bin.tmp")));
}

std::string depthBytes(std::int32_t depth) {
  unsigned char bytes[barucalc::kHistoryDepthBytes];
  barucalc::encodeInt32(depth, bytes);
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

TEST(BarucalcCorruptHistory, RefusedBeforeAnyLargeAllocation) {
  constexpr int kStations = 3;
  std::mt19937 random(7);
  std::string noise(1 << 16, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  // A first depth that cannot be a depth, then the noise.
  const std::string noisyGarbage = depthBytes(0x40000000) + noise;

  std::string valid;
  barucalc::appendHistoryEntry(valid, 2, std::vector<double>{100, 1, 200, 0});
  const std::string kCorruptLine =
      "File read error. Msg: history.bin Code = " + std::to_string(common::kCorrupt);
  const struct Case {
    const char* name;
    std::string bytes;
    std::string line;
  } kCases[] = {
      {"largest depth", depthBytes(std::numeric_limits<std::int32_t>::max()) + "abcdefgh",
       kCorruptLine},
      {"a hundred million cells, 64 KiB there", depthBytes(100'000'000) + noise, kCorruptLine},
      {"second entry too deep", valid + depthBytes(1 << 30) + noise, kCorruptLine},
      {"settings text instead of a history", "&BARUCALC POINTSCOUNT = 3 /\n", kCorruptLine},
      {"random bytes", noisyGarbage, kCorruptLine},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    writeTerm(dir.path(), {.stations = kStations, .maxDepth = 5});
    writeFile(dir.file("history.bin"), c.bytes);
    const Outcome outcome =
        run(BARUCALC_PROGRAM, {}, {.directory = dir.path(), .limits = Limits::memory(256u << 20)});
    expectStopped(outcome, common::kFileReadError, c.line, dir.path(), c.bytes);
  }
}

// Counts in the settings far beyond what the files hold, and a depth no pack has: each costs
// memory only for what is really there, and the run ends with its line (or goes on, where the
// specification lets it) instead of being killed for lack of memory with a ".tmp" left behind.
TEST(BarucalcHugeCounts, EndWithinBoundedMemory) {
  const struct Case {
    const char* name;
    std::string counts;
    std::string records;  // after the header
    int status;
    std::string line;        // the last line
    std::int32_t depth = 0;  // of the one station in the new history, after a success
  } kCases[] = {
      {"two hundred million stations",
       "POINTSCOUNT = 200000000, SATELLITEDATACOUNT = 0, SWERHOLAYERSCOUNT = 2",
       "1 30 65 100 5 -1 -3 1 -9999 -9999\n", common::kFileReadError,
       "File read error. Msg: baru.in Code = " + std::to_string(common::kEndOfFile)},
      {"two hundred million satellite points",
       "POINTSCOUNT = 1, SATELLITEDATACOUNT = 200000000, SWERHOLAYERSCOUNT = 2",
       "1 30 65 100 5 -1 -3 1 -9999 -9999\n", 0, ">>> barucalc completed successfully!", 5},
      {"a hundred million layers",
       "POINTSCOUNT = 1, SATELLITEDATACOUNT = 0, SWERHOLAYERSCOUNT = 100000000",
       "1 30 65 100 5 -1 -3 1 -9999 -9999\n", common::kFileReadError,
       "File read error. Msg: ./barucalc.nl: SWERHOLAYERSCOUNT is above 10000 Code = " +
           std::to_string(common::kBadValue)},
      {"a depth of two thousand kilometres",
       "POINTSCOUNT = 1, SATELLITEDATACOUNT = 0, SWERHOLAYERSCOUNT = 2",
       "1 30 65 100 200000000 -1 -3 1 -9999 -9999\n", 0, ">>> barucalc completed successfully!", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    writeFile(dir.file("barucalc.nl"),
              "&BARUCALC " + c.counts +
                  ", FILENAME_HISTORY = 'history.bin', FILENAME_BARUIN = 'baru.in', "
                  "FILENAME_BARURESULT = 'result.txt', FILENAME_SATELLITEDATA = 'sat.txt' /\n");
    writeFile(dir.file("baru.in"), "header\n" + c.records);
    writeFile(dir.file("sat.txt"), "lon lat snow\n30 65 1\n");
    const Outcome outcome =
        run(BARUCALC_PROGRAM, {}, {.directory = dir.path(), .limits = Limits::memory(256u << 20)});
    EXPECT_EQ(outcome.status, c.status) << outcome.output;
    EXPECT_EQ(lastLine(outcome.output), c.line);
    EXPECT_FALSE(fileExists(dir.file("history.bin.tmp")));
    if (c.status == 0) {
      EXPECT_EQ(readFile(dir.file("history.bin")).substr(0, 4), depthBytes(c.depth));
    }
  }
}

}  // namespace
}  // namespace faults
