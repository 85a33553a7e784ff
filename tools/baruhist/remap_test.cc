/*
 * Runs the remap command through the tool's command line and compares the files it leaves byte by
 * byte. Each test writes its station lists and a history whose entries stand in the order of the
 * old list. One test covers a successful rebuild, the other the inputs that must be refused
 * without touching any file.
 */
#include <gtest/gtest.h>

#include "common/testing/test_support.h"
#include "tools/baruhist/testing/fixtures.h"

namespace baruhist {
namespace {

using common::testing::fileExists;
using common::testing::readFile;
using testing::entry;
using testing::EntrySpec;
using testing::historyBytes;
using testing::runTool;

std::string stationsText(std::initializer_list<int> numbers) {
  std::string text = "number latitude longitude height\n";
  for (const int number : numbers) text += std::to_string(number) + "  55.0000  37.0000  150\n";
  return text;
}

class RemapTest : public ::testing::Test {
 protected:
  std::string write(const std::string& name, const std::string& bytes) {
    const std::string path = dir_.file(name);
    common::testing::writeFile(path, bytes);
    return path;
  }

  // The three profiles differ in length and values, so an entry given to the wrong station changes
  // the bytes of the result.
  const EntrySpec a_ = entry({{100.0, 1.0}, {250.5, 0.0}});
  const EntrySpec b_ = entry({{300.0, 0.0}});
  const EntrySpec c_ = entry({{120.0, 1.0}, {130.0, 1.0}, {140.0, 0.0}});
  common::testing::TempDir dir_;
};

// Kept stations keep their profiles wherever they move, new ones start bare, removed ones are
// named.
TEST_F(RemapTest, CarriesEveryKeptStationsProfileByNumber) {
  const std::string old = write("old.txt", stationsText({11, 22, 33}));
  const std::string history = write("history.bin", historyBytes({a_, b_, c_}));
  // Station 33 moves from third to first, 11 from first to third, 44 is new and 22 is gone, so
  // copying by position would fail.
  const std::string renewed = write("new.txt", stationsText({33, 44, 11}));
  const auto outcome = runTool({"remap", old, renewed, history, dir_.file("history.new")});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(readFile(dir_.file("history.new")), historyBytes({c_, {0, {}}, a_}));
  // The removed station had b_, a single cell, hence 1 cm of snow.
  EXPECT_EQ(outcome.out,
            "new station 44 (entry 2): starts without snow\n"
            "removed station 22 (entry 2 of " +
                history + ", 1 cm of snow)\n" + dir_.file("history.new") +
                ": 3 entries: 2 kept, 1 new, 1 removed\n");
  // The bytes pass through this temporary name, which must be gone after a success.
  EXPECT_FALSE(fileExists(dir_.file("history.new.tmp")));
}

TEST_F(RemapTest, RefusesWhatWouldLoseOrMixUpAHistory) {
  const std::string old = write("old.txt", stationsText({11, 22, 33}));
  const std::string history = write("history.bin", historyBytes({a_, b_, c_}));
  const std::string renewed = write("new.txt", stationsText({11, 33}));
  const std::string twice = write("twice.txt", stationsText({11, 22, 11}));
  // Two entries for the three stations of the old list leave station 33 without one.
  const std::string shortHistory = write("short.bin", historyBytes({a_, b_}));
  struct Case {
    std::vector<std::string> files;
    std::string says;
  };
  // The first two cases name an input as the output; the others fail while the inputs are read.
  // Each text is a part of the message that tells its refusal from the rest.
  const Case cases[] = {
      {{old, renewed, history, history}, "is " + history + ", an input"},
      {{old, renewed, history, renewed}, "an input"},
      {{old, twice, history, dir_.file("out.bin")}, "lists station 11 twice (lines 2 and 4)"},
      {{old, renewed, shortHistory, dir_.file("out.bin")}, "holds 2 entries, fewer than the 3"},
      {{old, renewed, dir_.file("missing.bin"), dir_.file("out.bin")}, "missing.bin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    const auto outcome = runTool({"remap", c.files[0], c.files[1], c.files[2], c.files[3]});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.err.find(c.says), std::string::npos) << outcome.err;
    // Checked after each case, because two of them offer an input as the place to write and the
    // history must survive that.
    EXPECT_EQ(readFile(history), historyBytes({a_, b_, c_}));
    EXPECT_FALSE(fileExists(dir_.file("out.bin")));
  }
}

}  // namespace
}  // namespace baruhist
