/*
 * Runs diff on pairs of small histories and compares the exit status and the exact text: 0 and
 * silence for equal bytes, 1 with the differences and a closing count, 2 when a file is malformed.
 * Values are compared by their bits, so two numbers that are equal in arithmetic can still be
 * reported.
 */
#include <gtest/gtest.h>

#include "common/testing/test_support.h"
#include "tools/baruhist/testing/fixtures.h"

namespace baruhist {
namespace {

using testing::entry;
using testing::historyBytes;
using testing::runTool;

class DiffTest : public ::testing::Test {
 protected:
  // Returns the full path, which serves as the argument and again in the expected text, since diff
  // prints the name it was given.
  std::string write(const std::string& name, const std::string& bytes) {
    const std::string path = dir_.file(name);
    common::testing::writeFile(path, bytes);
    return path;
  }

  common::testing::TempDir dir_;
};

TEST_F(DiffTest, FileWithItselfIsEmpty) {
  const std::string a = write("a", historyBytes({entry({{100.0, 1.0}, {250.5, 0.0}}), {0, {}}}));
  const testing::Outcome outcome = runTool({"diff", a, a});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "");
}

// Entry 2 differs in cell 3 as well, which stays unreported because the search stops at cell 2. In
// entry 3 the one shared cell is equal, so the depth stands alone.
TEST_F(DiffTest, ListsEachDifferingEntryWithItsFirstDifferingCell) {
  const std::string a = write("a", historyBytes({
                                       entry({{100.0, 1.0}}),
                                       entry({{200.0, 1.0}, {300.0, 0.0}, {310.0, 0.0}}),
                                       entry({{150.0, 0.0}}),
                                       entry({{0.0, 0.0}}),
                                   }));
  const std::string b = write("b", historyBytes({
                                       entry({{100.0, 1.0}}),
                                       entry({{200.0, 1.0}, {300.0000001, 0.0}, {311.0, 1.0}}),
                                       entry({{150.0, 0.0}, {160.0, 1.0}}),
                                       entry({{-0.0, 0.0}}),  // same value, other bytes
                                       {0, {}},
                                       {-1, {}},
                                   }));
  const testing::Outcome outcome = runTool({"diff", a, b});
  EXPECT_EQ(outcome.status, 1);
  // Three of the four shared entries differ, and the two that only b has count too: 3 + 2 = 5 of
  // the longer file's 6.
  EXPECT_EQ(outcome.out,
            "entry 2: cell 2: density 300 vs 300.0000001, mode 0 vs 0\n"
            "entry 3: depth 1 vs 2\n"
            "entry 4: cell 1: density 0 vs -0, mode 0 vs 0\n"
            "entries 5 to 6: only in " +
                b +
                "\n"
                "5 of 6 entries differ\n");
}

// With depths 2 and 1, min(2, 1) = 1 cell is compared. Density and mode are printed together even
// when one of them agrees, as 100 vs 100 does here.
TEST_F(DiffTest, DepthAndCellDifferenceOnOneLine) {
  const std::string a = write("a", historyBytes({entry({{100.0, 1.0}, {120.0, 1.0}})}));
  const std::string b = write("b", historyBytes({entry({{100.0, 0.0}})}));
  const testing::Outcome outcome = runTool({"diff", a, b});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out,
            "entry 1: depth 2 vs 1, cell 1: density 100 vs 100, mode 1 vs 0\n"
            "1 of 1 entries differ\n");
}

// Five cells of 16 bytes need 80. The defect shows while entry 2 is read, before it is compared
// with its partner.
TEST_F(DiffTest, MalformedFileStopsTheComparison) {
  const std::string a = write("a", historyBytes({entry({{100.0, 1.0}}), entry({{90.0, 1.0}})}));
  const std::string b = write("b", historyBytes({entry({{100.0, 1.0}}), {5, {{90.0, 1.0}}}}));
  const testing::Outcome outcome = runTool({"diff", a, b});
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.err,
            "baruhist: " + b +
                ": entry 2 at byte 20: depth 5 needs 80 bytes of profile, only 16 follow\n");
}

}  // namespace
}  // namespace baruhist
