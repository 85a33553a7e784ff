// Runs the program itself: exit status, standard output and error, files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "common/testing/run_program.h"
#include "common/testing/test_support.h"
#include "meshfill/testing/point_sets.h"

namespace meshfill {
namespace {

using common::testing::fileExists;
using common::testing::Outcome;
using common::testing::readFile;
using common::testing::TempDir;
using common::testing::writeFile;

// Runs the program with args in dir. A program still running at the deadline is killed, so a
// run that would wait for ever fails the test instead of holding it.
Outcome meshfill(const TempDir& dir, const std::vector<std::string>& args,
                 std::chrono::seconds deadline = std::chrono::seconds(120),
                 std::vector<std::string> environment = {}) {
  return common::testing::run(
      MESHFILL_PROGRAM, args,
      {.directory = dir.path(), .environment = std::move(environment), .timeout = deadline});
}

constexpr const char* kUsage =
    "Error: not specified startup parameters! Program terminated.\n"
    "Run syntax:\n"
    "./meshfill srcFileName gridFileName dstFileName eps\n";

TEST(MeshfillBinaryTest, WrongArgumentCountPrintsTheUsage) {
  TempDir dir;
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{}, {"a", "b", "c"}, {"a", "b", "c", "d", "e"}}) {
    SCOPED_TRACE(args.size());
    const Outcome outcome = meshfill(dir, args);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.output, kUsage);
    EXPECT_EQ(outcome.errors, "");
  }
}

// Every failure ends with its code's line on standard output and names its cause in one line on
// standard error.
TEST(MeshfillBinaryTest, EveryCodeEndsWithItsLineAndTellsItsCause) {
  TempDir dir;
  writeFile(dir.file("src"), "0\n0\n1\n4\n0\n5\n0\n4\n9\n");
  writeFile(dir.file("bad-src"), "0\n0\n");
  writeFile(dir.file("comma-src"), "0 0 1\n4 0 5\n0 4,5 9\n");
  writeFile(dir.file("grid"), "1\n1\n1\n1\n");
  writeFile(dir.file("bad-grid"), "1\n1\n1\n");
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* lastLine;
    std::string err;
  };
  const std::string src = dir.file("src"), grid = dir.file("grid"), dst = dir.file("dst");
  const Case kCases[] = {
      {{src, grid, dst, "1"}, 0, "   Program is completed successfully!\n", ""},
      {{src, grid, dst, "x"},
       2,
       "   Error: incorrectly set eps! Program terminated.\n",
       "meshfill: eps 'x' is not a positive finite number\n"},
      {{dir.file("none"), grid, dst, "1"},
       3,
       "   Error: source file can`t open! Program terminated.\n",
       "meshfill: " + dir.file("none") + ": No such file or directory\n"},
      {{dir.file("bad-src"), grid, dst, "1"},
       4,
       "   Error: source file is corrupted! Program terminated.\n",
       "meshfill: " + dir.file("bad-src") + ": ends inside a point, after 2 of its 3 numbers\n"},
      {{dir.file("comma-src"), grid, dst, "1"},
       4,
       "   Error: source file is corrupted! Program terminated.\n",
       "meshfill: " + dir.file("comma-src") + " line 3: '4,5' is not a number\n"},
      {{src, dir.file("none"), dst, "1"},
       5,
       "   Error: grid file can`t open! Program terminated.\n",
       "meshfill: " + dir.file("none") + ": No such file or directory\n"},
      {{src, dir.file("bad-grid"), dst, "1"},
       6,
       "   Error: grid file is corrupted! Program terminated.\n",
       "meshfill: " + dir.file("bad-grid") + ": ends after 0 of its 1 nodes\n"},
      {{src, grid, dir.file("none/dst"), "1"},
       7,
       "   Error: destination file can`t open! Program terminated.\n",
       "meshfill: " + dir.file("none/dst") + ": No such file or directory\n"},
      {{src, grid, "/dev/full", "1"},
       8,
       "   Error: destination file can`t write! Program terminated.\n",
       "meshfill: /dev/full: No space left on device\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + c.args[2] + " " + c.args[3]);
    const Outcome outcome = meshfill(dir, c.args);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_TRUE(outcome.output.ends_with(c.lastLine)) << outcome.output;
    EXPECT_TRUE(outcome.output.starts_with("meshfill starting. Parameters:\n"));
    EXPECT_EQ(outcome.errors, c.err);
  }
  EXPECT_EQ(readFile(dst), "1.000000\n1.000000\n4.000000\n");
}

// A FIFO as the source or the grid file is refused at once, though no process ever writes
// into it: an open that waited for a writer would hold the run for ever. The grid's outcome is
// told where the run comes to the grid.
TEST(MeshfillBinaryTest, FifoInputsAreRefusedWithoutWaiting) {
  TempDir dir;
  writeFile(dir.file("src"), "0\n0\n1\n4\n0\n5\n0\n4\n9\n");
  writeFile(dir.file("grid"), "1\n1\n1\n1\n");
  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* end;
  };
  const std::string src = dir.file("src"), grid = dir.file("grid"), fifo = dir.file("fifo");
  const Case kCases[] = {
      {{fifo, grid, dir.file("dst"), "1"},
       3,
       "   Source file reading...\n"
       "   Error: source file can`t open! Program terminated.\n"},
      {{src, fifo, dir.file("dst"), "1"},
       5,
       "   Triangulation complete...\n"
       "   Grid file opening...\n"
       "   Error: grid file can`t open! Program terminated.\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.status);
    const Outcome outcome = meshfill(dir, c.args, std::chrono::seconds(10));
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_TRUE(outcome.output.ends_with(c.end)) << outcome.output;
    EXPECT_EQ(outcome.errors, "meshfill: " + fifo + ": not a regular file\n");
    EXPECT_FALSE(fileExists(dir.file("dst")));
  }
}

TEST(MeshfillBinaryTest, SameInputGivesByteIdenticalOutput) {
  TempDir dir;
  std::vector<Node> points = testing::randomPoints(500, 77);
  std::string source;
  for (const Node& p : points) {
    source += std::to_string(p.x) + "\n" + std::to_string(p.y) + "\n" +
              std::to_string(std::sin(p.x / 7) * p.y) + "\n";
  }
  writeFile(dir.file("src"), source);
  std::string grid = "60\n50\n";
  for (int c = 0; c < 50; ++c) {
    for (int r = 0; r < 60; ++r)
      grid += std::to_string(r * 1.8 - 3) + "\n" + std::to_string(c * 2.1 - 2) + "\n";
  }
  writeFile(dir.file("grid"), grid);
  // The second run again, the third as the first on one thread: the helper threads change
  // nothing, neither the file nor the lines.
  const std::vector<std::string> args = {dir.file("src"), dir.file("grid"), dir.file("one"), "2.5"};
  const std::chrono::seconds deadline(120);
  const Outcome first = meshfill(dir, args, deadline, {"MESHFILL_THREADS"});
  const Outcome second = meshfill(dir, {dir.file("src"), dir.file("grid"), dir.file("two"), "2.5"},
                                  deadline, {"MESHFILL_THREADS"});
  ASSERT_EQ(first.status, 0);
  ASSERT_EQ(second.status, 0);
  EXPECT_EQ(first.output.size(), second.output.size());
  const std::string one = readFile(dir.file("one"));
  EXPECT_EQ(one.size() > 3000 * 3 * 9, true);
  EXPECT_EQ(one, readFile(dir.file("two")));
  const Outcome alone = meshfill(dir, args, deadline, {"MESHFILL_THREADS=1"});
  ASSERT_EQ(alone.status, 0);
  EXPECT_EQ(alone.output, first.output);
  EXPECT_EQ(readFile(dir.file("one")), one);
}

// A square lattice: every square's corners lie on one circle, and which diagonal each square
// gets depends on the insertion order. MESHFILL_ORDER=rand gives the order of older versions:
// the grid comes out as the in-process build in that order gives it, and not as the default
// order's (z = x y, so the two diagonals of a square give other values inside it).
TEST(MeshfillBinaryTest, OrderSettingGivesTheOldDiagonalsOnALattice) {
  TempDir dir;
  std::vector<Node> lattice;
  std::string source;
  for (int i = 0; i < 12; ++i) {
    for (int j = 0; j < 12; ++j) {
      lattice.push_back(Node{double(i), double(j), double(i * j)});
      source += std::to_string(i) + "\n" + std::to_string(j) + "\n" + std::to_string(i * j) + "\n";
    }
  }
  writeFile(dir.file("src"), source);
  std::string grid = "11\n11\n";
  std::vector<Node> nodes;
  for (int c = 0; c < 11; ++c) {
    for (int r = 0; r < 11; ++r) {
      nodes.push_back(Node{r + 0.25, c + 0.5, 0.0});
      grid += std::to_string(r + 0.25) + "\n" + std::to_string(c + 0.5) + "\n";
    }
  }
  writeFile(dir.file("grid"), grid);
  Triangulation drawn;
  testing::addAll(drawn, lattice);
  drawn.insertionOrder = InsertionOrder::kDrawn;
  ASSERT_EQ(drawn.build(), kDone);
  std::string expected;
  for (const Node& node : nodes) {
    char line[96];
    std::snprintf(line, sizeof line, "%f\n%f\n%f\n", node.x, node.y, drawn.valueOfNode(node));
    expected += line;
  }
  const std::chrono::seconds deadline(60);
  const Outcome old = meshfill(dir, {dir.file("src"), dir.file("grid"), dir.file("old"), "1e9"},
                               deadline, {"MESHFILL_ORDER=rand"});
  const Outcome usual = meshfill(dir, {dir.file("src"), dir.file("grid"), dir.file("usual"), "1e9"},
                                 deadline, {"MESHFILL_ORDER"});
  ASSERT_EQ(old.status, 0);
  ASSERT_EQ(usual.status, 0);
  EXPECT_EQ(readFile(dir.file("old")), expected);
  EXPECT_NE(readFile(dir.file("usual")), expected);
}

// Runs the program on a triangle with edges of 1000 and a one-node grid, its address space
// limited to limitKb. Unused where the address sanitizer skips the tests that call it.
[[maybe_unused]] Outcome runUnderAddressLimit(const TempDir& dir, int limitKb,
                                              const std::string& eps) {
  writeFile(dir.file("src"), "0\n0\n0\n1000\n0\n1\n0\n1000\n2\n");
  writeFile(dir.file("grid"), "1\n1\n1\n1\n");
  return common::testing::run(
      MESHFILL_PROGRAM, {dir.file("src"), dir.file("grid"), dir.file("dst"), eps},
      {.directory = dir.path(),
       .limits = common::testing::Limits::memory(std::uint64_t{1024} * limitKb)});
}

// Under an address space of 300 MB: an eps that no machine's memory could refine to is
// refused before the first split (without the check the run splits until the memory is gone);
// one that passes the check but needs more than the limit (about a gigabyte; the check lets
// through what the machine's memory holds) runs out of memory and says so.
TEST(MeshfillBinaryTest, EpsBeyondTheMemoryIsRefusedAndMemoryRunningOutEndsWithAMessage) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#else
  struct Case {
    const char* eps;
    int status;
    const char* end;
    const char* err;
  };
  const Case kCases[] = {
      {"1e-6", 2,
       "   Triangulation increase of detail...\n"
       "   Error: incorrectly set eps! Program terminated.\n",
       "meshfill: eps '1e-6' would refine to more triangles than the memory holds\n"},
      {"0.5", 9,
       "   Triangulation increase of detail...\n"
       "   Unspecified error. Program terminated.\n",
       "meshfill: out of memory\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.eps);
    TempDir dir;
    const Outcome outcome = runUnderAddressLimit(dir, 300000, c.eps);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_TRUE(outcome.output.ends_with(c.end)) << outcome.output;
    EXPECT_EQ(outcome.errors, c.err);
    EXPECT_FALSE(fileExists(dir.file("dst")));
  }
#endif
}

// Under a tight address space the grid file's second thread may not start: the run then reads
// the grid itself. At every limit of the sweep the program either completes or ends with its
// message, never with an uncaught error.
TEST(MeshfillBinaryTest, TightAddressSpaceNeverEndsWithoutAMessage) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than the limits leave";
#else
  TempDir dir;
  for (int limitKb = 8000; limitKb <= 48000; limitKb += 2000) {
    const Outcome outcome = runUnderAddressLimit(dir, limitKb, "1e9");
    if (outcome.status == 0) {
      EXPECT_TRUE(outcome.output.ends_with("   Program is completed successfully!\n")) << limitKb;
    } else {
      EXPECT_EQ(outcome.status, 9) << limitKb << "\n" << outcome.output << outcome.errors;
      EXPECT_TRUE(outcome.output.ends_with("   Unspecified error. Program terminated.\n"))
          << limitKb << "\n"
          << outcome.output;
      EXPECT_EQ(outcome.errors, "meshfill: out of memory\n") << limitKb;
    }
  }
#endif
}

}  // namespace
}  // namespace meshfill
