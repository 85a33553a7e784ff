/*
 * Runs the check command on small histories written to a temporary folder and compares the exit
 * status and the exact text. The offsets in the expected texts follow from the layout, a 4-byte
 * depth and then 16 bytes per cell with density before mode, so resizing an entry moves the
 * offsets behind it. A problem inside the file is an answer on out with status 1, while a file
 * that cannot be opened gives status 2 and a line on err.
 */
#include <gtest/gtest.h>

#include <limits>

#include "common/testing/test_support.h"
#include "tools/baruhist/testing/fixtures.h"

namespace baruhist {
namespace {

using testing::entry;
using testing::historyBytes;
using testing::runTool;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class CheckTest : public ::testing::Test {
 protected:
  // Returns the path so that a call can stand inside an argument list. The table test relies on
  // each call replacing the bytes of the case before.
  std::string write(const std::string& bytes) {
    common::testing::writeFile(path_, bytes);
    return path_;
  }

  common::testing::TempDir dir_;
  // Has to stay declared after dir_, since members are initialised in declaration order.
  const std::string path_ = dir_.file("h");
};

TEST_F(CheckTest, ReportsTheFirstProblemWithEntryAndOffset) {
  const testing::EntrySpec first = entry({{100.0, 1.0}});  // 20 bytes
  struct Case {
    const char* name;
    std::string bytes;
    std::string what;
  };
  // An entry behind first starts at byte 20, so its first density is at 24, its first mode at 32
  // and its second density at 40, where the NaN case points. Defects of structure give the start
  // of the entry, bad values the offset of the value itself. Minus zero needs more than ==,
  // because -0.0 == 0.0 is true in C++.
  const Case kCases[] = {
      {"cut inside a profile", historyBytes({first, {3, {{150.0, 1.0}}}}),
       "entry 2 at byte 20: depth 3 needs 48 bytes of profile, only 16 follow"},
      {"depth without profile", historyBytes({first, {2, {}}}),
       "entry 2 at byte 20: depth 2 has no profile behind it"},
      {"cut inside a depth", historyBytes({first}) + std::string(2, '\0'),
       "entry 2 at byte 20: the file ends inside the depth (2 of 4 bytes)"},
      {"NaN density", historyBytes({first, entry({{200.0, 0.0}, {kNaN, 1.0}})}),
       "entry 2 at byte 40: cell 2 density NaN is not a finite number"},
      {"mode of one half", historyBytes({entry({{100.0, 0.5}}), first}),
       "entry 1 at byte 12: cell 1 mode 0.5 is neither 1.0 nor 0.0"},
      {"density above the cap", historyBytes({first, entry({{700.5, 1.0}})}),
       "entry 2 at byte 24: cell 1 density 700.5 is above 700 kg/m3"},
      {"mode of minus zero", historyBytes({entry({{100.0, 1.0}, {150.0, -0.0}})}),
       "entry 1 at byte 28: cell 2 mode -0 is neither 1.0 nor 0.0"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const testing::Outcome outcome = runTool({"check", write(c.bytes)});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, path_ + ": " + c.what + "\n");
    EXPECT_EQ(outcome.err, "");
  }
}

// A cell adds a hundredth of its density: (100 + 200 + 300) + (0 + 700 - 40) = 1260 gives 12.6 mm.
// A density of exactly 700 still passes, and the negative one lowers the total.
TEST_F(CheckTest, WellFormedFileGivesSummary) {
  write(historyBytes({
      entry({{100.0, 1.0}, {200.0, 1.0}, {300.0, 0.0}}),
      {0, {}},
      {-4, {}},  // no snow, no cells
      // The model lowers the cells of an unchanged pack in the cold without a floor.
      entry({{0.0, 0.0}, {700.0, 1.0}, {-40.0, 1.0}}),
  }));
  const testing::Outcome outcome = runTool({"check", path_});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, path_ + ": well formed: 4 entries, 6 cells, total swe 12.600 mm\n");
}

// The entries take 20 + 20 + 4 = 44 bytes. With one station the scan stops at byte 20 and leaves
// 24; with four it reaches byte 44 and names the absent entry 4 there.
TEST_F(CheckTest, StationCountAllowsTrailingEntriesButNotMissingOnes) {
  write(historyBytes({entry({{100.0, 1.0}}), entry({{200.0, 0.0}}), {0, {}}}));

  testing::Outcome outcome = runTool({"check", path_, "--stations", "1"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, path_ +
                             ": well formed: 1 entry, 1 cell, total swe 1.000 mm; 24 bytes "
                             "after entry 1 are not read\n");

  outcome = runTool({"check", path_, "--stations", "4"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out,
            path_ + ": entry 4 at byte 44: the file ends after 3 entries, 4 expected\n");
}

// Emptiness is settled before the station count is looked at, so asking for 5 entries is no
// failure here.
TEST_F(CheckTest, EmptyFileIsNoHistory) {
  write("");
  const testing::Outcome outcome = runTool({"check", path_, "--stations", "5"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out,
            path_ + ": empty, read as no history: every station starts without snow\n");
}

TEST_F(CheckTest, MissingFileIsOneLineOnErrorOutput) {
  const testing::Outcome outcome = runTool({"check", dir_.file("none")});
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err,
            "baruhist: " + dir_.file("none") + ": cannot open: No such file or directory\n");
}

}  // namespace
}  // namespace baruhist
