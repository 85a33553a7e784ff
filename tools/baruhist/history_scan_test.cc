/*
 * Checks the scanner on real files in a temporary directory: good entries, files cut at each
 * length, a corrupt depth and paths that cannot be opened. The expected offsets follow from the
 * layout of 4 bytes for the depth and 16 for each cell, so a change of layout means working them
 * out anew.
 */
#include "tools/baruhist/history_scan.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <vector>

#include "common/testing/test_support.h"
#include "tools/baruhist/testing/fixtures.h"

namespace baruhist {
namespace {

using testing::Cell;
using testing::entry;
using testing::historyBytes;

class HistoryScanTest : public ::testing::Test {
 protected:
  // Uses one file name for all calls; the truncation test relies on each write replacing the bytes
  // of the one before.
  std::string write(const std::string& bytes) {
    const std::string path = dir_.file("history");
    common::testing::writeFile(path, bytes);
    return path;
  }

  common::testing::TempDir dir_;
};

TEST_F(HistoryScanTest, ReadsEntriesWithTheirOffsets) {
  const std::string path = write(historyBytes({
      entry({{120.0, 1.0}, {250.0, 0.0}}),
      {0, {}},
      {-3, {}},
      entry({{300.0, 1.0}}),
  }));
  HistoryScanner scanner;
  ASSERT_EQ(scanner.open(path), "");
  HistoryEntry e;
  // Two cells take 4 + 2 * 16 = 36 bytes, then the zero and the negative depth take 4 each, which
  // gives 36, 40 and 44. The last entry has one cell and ends at 44 + 4 + 16 = 64.
  const std::int64_t kOffsets[] = {0, 36, 40, 44};
  const std::int32_t kDepths[] = {2, 0, -3, 1};
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(scanner.next(e), HistoryScanner::kEntry);
    EXPECT_EQ(e.index, i + 1);
    EXPECT_EQ(e.offset, kOffsets[i]);
    EXPECT_EQ(e.storedDepth, kDepths[i]);
  }
  EXPECT_EQ(e.cells(), 1);
  EXPECT_EQ(e.density(1), 300.0);
  // The mode lies behind the 4 bytes of depth and the 8 bytes of the cell's density.
  EXPECT_EQ(e.modeOffset(1), 44 + 4 + 8);
  EXPECT_EQ(scanner.next(e), HistoryScanner::kEnd);
  EXPECT_EQ(scanner.offset(), 64);
}

// Cut a valid file at every length: each cut either falls between entries and
// reads as a shorter history, or is reported at the entry it falls into.
TEST_F(HistoryScanTest, EveryTruncationEndsCleanlyOrPointsAtTheCutEntry) {
  const std::string whole = historyBytes({
      entry({{120.0, 1.0}, {250.0, 0.0}}),
      {0, {}},
      entry({{300.0, 1.0}, {310.0, 1.0}, {320.0, 0.0}}),
  });
  // Where entries start, with the end of the file last: the three cells of the final entry end at
  // 40 + 4 + 3 * 16 = 92.
  const std::vector<std::size_t> kBoundaries = {0, 36, 40, 92};
  ASSERT_EQ(whole.size(), kBoundaries.back());
  for (std::size_t length = 0; length <= whole.size(); ++length) {
    SCOPED_TRACE(length);
    HistoryScanner scanner;
    ASSERT_EQ(scanner.open(write(whole.substr(0, length))), "");
    HistoryEntry e;
    HistoryScanner::Step step;
    // The loop has no body because only the step that ends it matters; it is judged below.
    while ((step = scanner.next(e)) == HistoryScanner::kEntry) {
    }
    // Counts the entries that fit whole into the cut. For length 39 only the first one does, as 36
    // <= 39 < 40, so the scanner must report entry 2 at byte 36.
    std::size_t entries = 0;
    while (entries + 1 < kBoundaries.size() && kBoundaries[entries + 1] <= length) ++entries;
    EXPECT_EQ(scanner.entriesRead(), static_cast<std::int64_t>(entries));
    if (length == kBoundaries[entries]) {
      EXPECT_EQ(step, HistoryScanner::kEnd);
    } else {
      ASSERT_EQ(step, HistoryScanner::kProblem);
      EXPECT_EQ(scanner.problem().entry, static_cast<std::int64_t>(entries + 1));
      EXPECT_EQ(scanner.problem().offset, static_cast<std::int64_t>(kBoundaries[entries]));
    }
  }
}

TEST_F(HistoryScanTest, HugeDepthIsRefusedBeforeAnythingIsAllocated) {
  // The depth claims the largest 32-bit number of cells, but a single cell of 16 bytes follows it.
  const std::string path = write(historyBytes({{2147483647, {{100.0, 1.0}}}}));
  HistoryScanner scanner;
  ASSERT_EQ(scanner.open(path), "");
  HistoryEntry e;
  ASSERT_EQ(scanner.next(e), HistoryScanner::kProblem);
  EXPECT_EQ(problemLine("h", scanner.problem()),
            "h: entry 1 at byte 0: depth 2147483647 needs 34359738352 bytes of profile, only 16 "
            "follow");
}

TEST_F(HistoryScanTest, OpenNamesThePathAndWhatIsWrong) {
  // One scanner serves all the cases, so a failed open must not spoil the next.
  HistoryScanner scanner;
  EXPECT_EQ(scanner.open(dir_.file("missing")),
            dir_.file("missing") + ": cannot open: No such file or directory");
  // A directory is expected to fail with the system's own error, not as a file that is not
  // regular.
  EXPECT_EQ(scanner.open(dir_.path()), dir_.path() + ": cannot open: Is a directory");
  // Without a size nothing bounds a corrupt depth.
  EXPECT_EQ(scanner.open("/dev/null"), "/dev/null: not a regular file");
  // A FIFO without a writer is refused at once rather than waited on.
  const std::string fifo = dir_.file("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(scanner.open(fifo), fifo + ": not a regular file");
}

}  // namespace
}  // namespace baruhist
