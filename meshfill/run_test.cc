#include "meshfill/run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "common/testing/test_support.h"
#include "meshfill/grid_blocks.h"
#include "meshfill/line_reader.h"
#include "meshfill/number_text.h"
#include "meshfill/triangulation.h"

namespace meshfill {
namespace {

using common::testing::fileExists;
using common::testing::readFile;
using common::testing::ScopedStdout;
using common::testing::TempDir;
using common::testing::writeFile;

TEST(FinalMessageTest, OneLinePerCode) {
  struct Case {
    int code;
    const char* line;
  };
  const Case kCases[] = {
      {0, "   Program is completed successfully!"},
      {2, "   Error: incorrectly set eps! Program terminated."},
      {3, "   Error: source file can`t open! Program terminated."},
      {4, "   Error: source file is corrupted! Program terminated."},
      {5, "   Error: grid file can`t open! Program terminated."},
      {6, "   Error: grid file is corrupted! Program terminated."},
      {7, "   Error: destination file can`t open! Program terminated."},
      {8, "   Error: destination file can`t write! Program terminated."},
      {1, "   Unspecified error. Program terminated."},
      {9, "   Unspecified error. Program terminated."},
      {-1, "   Unspecified error. Program terminated."},
  };
  for (const Case& c : kCases) EXPECT_EQ(finalMessage(c.code), c.line) << c.code;
}

// A right triangle carrying z = 1 + x + 2 y.
constexpr const char* kTriangleSource = "0\n0\n1\n4\n0\n5\n0\n4\n9\n";
const std::string kTriangleSourceText = kTriangleSource;

// Limits the size of the files this process writes, for the scope; a write past it fails with
// EFBIG instead of ending the process.
class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(std::size_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    previousSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = previous_;
    limited.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~ScopedFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousSignal_);
  }
  ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
  ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

 private:
  rlimit previous_{};
  void (*previousSignal_)(int) = nullptr;
};

// The names in a folder, sorted.
std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Two columns of four nodes each: corners, inner points, and two nodes outside the hull.
constexpr const char* kGrid = "2\n4\n0\n0\n1\n1\n2\n1\n4\n0\n0\n4\n1\n2.5\n5\n5\n-1\n0\n";

constexpr const char* kGridValues =
    "0.000000\n0.000000\n1.000000\n"
    "1.000000\n1.000000\n4.000000\n"
    "2.000000\n1.000000\n5.000000\n"
    "4.000000\n0.000000\n5.000000\n"
    "0.000000\n4.000000\n9.000000\n"
    "1.000000\n2.500000\n7.000000\n"
    "5.000000\n5.000000\n0.000000\n"
    "-1.000000\n0.000000\n0.000000\n";

constexpr const char* kBuildLines =
    "   Triangulation build...\n"
    "   Triangulation increase of detail...\n"
    "   Triangulation complete...\n"
    "   Grid file opening...\n";

// Runs process in a temporary directory holding "src" and "grid" (each written unless null).
class ProcessTest : public ::testing::Test {
 protected:
  struct Result {
    int code;
    std::string out;
    std::string cause;
  };

  // A null text leaves the file as it is.
  Result runTexts(const std::string* source, const std::string* grid, std::string eps = "100",
                  std::string dst = "", const RunOptions& options = RunOptions{}) {
    if (source != nullptr) writeFile(dir.file("src"), *source);
    if (grid != nullptr) writeFile(dir.file("grid"), *grid);
    if (dst.empty()) dst = dir.file("dst");
    ScopedStdout capture;
    RunResult result = processWithCause(dir.file("src").c_str(), dir.file("grid").c_str(),
                                        dst.c_str(), eps.c_str(), options);
    return Result{result.code, capture.text(), std::move(result.cause)};
  }

  Result run(const char* source, const char* grid, std::string eps = "100", std::string dst = "") {
    const std::string sourceText = source != nullptr ? source : "";
    const std::string gridText = grid != nullptr ? grid : "";
    return runTexts(source != nullptr ? &sourceText : nullptr,
                    grid != nullptr ? &gridText : nullptr, eps, dst);
  }

  std::string header(const std::string& eps = "100", const std::string& dst = "") const {
    return "meshfill starting. Parameters:\n   Source file: " + dir.file("src") +
           "\n   Grid file: " + dir.file("grid") +
           "\n   Destination file: " + (dst.empty() ? dir.file("dst") : dst) + "\n   Eps: " + eps +
           "\n";
  }

  TempDir dir;
};

TEST_F(ProcessTest, CompleteRunPrintsEveryStepAndWritesTheGrid) {
  const Result result = run(kTriangleSource, kGrid);
  EXPECT_EQ(result.code, kCompleted);
  EXPECT_EQ(result.out, header() +
                            "   Source file reading...\n"
                            "   It content 3 points.\n" +
                            kBuildLines +
                            "   Loading nodes of grid 2x4\n"
                            "   Interpolation:\n"
                            "   processed 25 % of points\n"
                            "   processed 50 % of points\n"
                            "   processed 75 % of points\n"
                            "   Destination file opening...\n"
                            "   Saving result...\n");
  EXPECT_EQ(readFile(dir.file("dst")), kGridValues);
}

TEST_F(ProcessTest, GridSharedOutBetweenTwoThreadsGetsTheValuesOfOneAndItsProgressInOrder) {
  // A lattice with random points among it: many grid nodes lie on edges, which the second
  // thread leaves to the first. Each value must be the one a single search gives.
  std::vector<Node> points;
  for (int i = 0; i <= 10; ++i) {
    for (int j = 0; j <= 10; ++j) points.push_back(Node{i * 10.0, j * 10.0, double(i * j % 7)});
  }
  std::mt19937 random(11);
  std::uniform_real_distribution<double> coordinate(0.0, 100.0);
  for (int k = 0; k < 200; ++k) {
    const double x = coordinate(random), y = coordinate(random);
    points.push_back(Node{x, y, std::sin(x / 9) * y});
  }
  std::string source;
  char number[64];
  for (const Node& p : points) {
    for (const double v : {p.x, p.y, p.z}) {
      std::snprintf(number, sizeof number, "%.17g\n", v);
      source += number;
    }
  }
  constexpr int kRows = 48, kColumns = 50;
  std::string grid = std::to_string(kRows) + "\n" + std::to_string(kColumns) + "\n";
  Triangulation expected;
  for (const Node& p : points) expected.addPoint(p.x, p.y, p.z);
  (void)expected.build();
  std::string values;
  for (int c = 0; c < kColumns; ++c) {
    for (int r = 0; r < kRows; ++r) {
      const Node node{-10 + 2.5 * c, -10 + 2.5 * r, 0};
      grid += std::to_string(node.x) + "\n" + std::to_string(node.y) + "\n";
      char text[3 * (kMaxFixedLength + 1)];
      char* end = text;
      for (const double v : {node.x, node.y, expected.valueOfNode(node)}) {
        end = appendFixed(end, v);
        *end++ = '\n';
      }
      values.append(text, end);
    }
  }
  std::string progress;
  for (int c = 1; c < kColumns; ++c) {
    progress += "   processed " + std::to_string(c * 100 / kColumns) + " % of points\n";
  }
  // The same with helper threads and on the run's thread alone.
  for (const bool helperThreads : {true, false}) {
    SCOPED_TRACE(helperThreads ? "helper threads" : "one thread");
    const Result result =
        runTexts(&source, &grid, "1e9", "", RunOptions{.helperThreads = helperThreads});
    EXPECT_EQ(result.code, kCompleted);
    EXPECT_NE(
        result.out.find("   Interpolation:\n" + progress + "   Destination file opening...\n"),
        std::string::npos)
        << result.out;
    EXPECT_EQ(readFile(dir.file("dst")), values);
  }
}

// A grid of dim1 x dim2 nodes spread over the triangle of kTriangleSource and around it, its
// text, and the destination and progress lines a run gives for it.
struct BlockGrid {
  BlockGrid(int dim1, int dim2) {
    text = std::to_string(dim1) + "\n" + std::to_string(dim2) + "\n";
    Triangulation surface;
    surface.addPoint(0, 0, 1);
    surface.addPoint(4, 0, 5);
    surface.addPoint(0, 4, 9);
    (void)surface.build();
    count = static_cast<std::size_t>(dim1) * static_cast<std::size_t>(dim2);
    char number[64];
    char line[3 * (kMaxFixedLength + 1)];
    for (std::size_t i = 0; i < count; ++i) {
      const Node node{-0.5 + 0.05 * static_cast<double>(i % 97),
                      -0.5 + 0.05 * static_cast<double>(i / 97 % 101), 0};
      std::snprintf(number, sizeof number, "%.17g %.17g\n", node.x, node.y);
      text += number;
      char* end = line;
      for (const double v : {node.x, node.y, surface.valueOfNode(node)}) {
        end = appendFixed(end, v);
        *end++ = '\n';
      }
      values.append(line, end);
    }
    std::int64_t lastPrinted = 0;
    for (std::int64_t c = 0; c < dim2; ++c) {
      if (const std::int64_t percent = c * 100 / dim2; percent != lastPrinted) {
        progress += "   processed " + std::to_string(percent) + " % of points\n";
        lastPrinted = percent;
      }
    }
    loading =
        "   Loading nodes of grid " + std::to_string(dim1) + "x" + std::to_string(dim2) + "\n";
  }

  std::size_t count = 0;
  std::string text;
  std::string values;
  std::string progress;
  std::string loading;
};

// A grid read again a block at a time as it is valued gives the bytes and the lines of one held
// whole, on one thread or two, wherever its blocks begin and end.
TEST_F(ProcessTest, GridReadInBlocksGivesTheResultOfTheGridHeldWhole) {
  const std::pair<int, int> kExtents[] = {
      {128, static_cast<int>(kBlockNodes / 128)},      // exactly one block
      {1, static_cast<int>(kBlockNodes) + 1},          // a node more, one node a column
      {static_cast<int>(kBlockNodes) + 1, 1},          // a node more, in a single column
      {7, static_cast<int>(2 * kBlockNodes / 7 + 1)},  // three blocks, columns across them
  };
  for (const auto& [dim1, dim2] : kExtents) {
    const BlockGrid grid(dim1, dim2);
    for (const std::uint64_t mostHeld : {std::uint64_t{0}, RunOptions{}.mostGridNodesHeld}) {
      for (const bool helperThreads : {true, false}) {
        SCOPED_TRACE(std::to_string(dim1) + "x" + std::to_string(dim2) +
                     (mostHeld == 0 ? " in blocks" : " held") +
                     (helperThreads ? ", two threads" : ""));
        const Result result =
            runTexts(&kTriangleSourceText, &grid.text, "1e9", "",
                     RunOptions{.helperThreads = helperThreads, .mostGridNodesHeld = mostHeld});
        EXPECT_EQ(result.code, kCompleted) << result.cause;
        EXPECT_TRUE(result.out.ends_with(grid.loading + "   Interpolation:\n" + grid.progress +
                                         "   Destination file opening...\n"
                                         "   Saving result...\n"));
        EXPECT_TRUE(readFile(dir.file("dst")) == grid.values);
      }
    }
  }
}

// A grid read in blocks is checked whole before the interpolation: a node past the first block
// that does not read makes it corrupt before any line of the interpolation. A destination that
// cannot be made or written is told after the progress lines, and a write that fails keeps
// the earlier destination.
TEST_F(ProcessTest, GridReadInBlocksFailsWhereAGridHeldWholeFails) {
  const BlockGrid grid(7, static_cast<int>(2 * kBlockNodes / 7 + 1));
  const RunOptions inBlocks{.mostGridNodesHeld = 0};
  // The line of a node in the second block, and where it begins.
  const std::size_t bad = kBlockNodes + kBlockNodes / 4;
  const std::size_t badLine = bad + 3;
  std::size_t badAt = grid.text.find('\n', grid.text.find('\n') + 1) + 1;
  for (std::size_t i = 0; i < bad; ++i) badAt = grid.text.find('\n', badAt) + 1;
  {
    SCOPED_TRACE("a node past the first block is no number");
    const std::string corrupt =
        grid.text.substr(0, badAt) + "1,5 2\n" + grid.text.substr(grid.text.find('\n', badAt) + 1);
    const Result result = runTexts(&kTriangleSourceText, &corrupt, "1e9", "", inBlocks);
    EXPECT_EQ(result.code, kGridCorrupt);
    EXPECT_TRUE(result.out.ends_with(grid.loading)) << result.out;
    EXPECT_EQ(result.cause,
              dir.file("grid") + " line " + std::to_string(badLine) + ": '1,5' is not a number");
  }
  {
    SCOPED_TRACE("the file ends in the second block");
    const std::string shorter = grid.text.substr(0, badAt);
    const Result result = runTexts(&kTriangleSourceText, &shorter, "1e9", "", inBlocks);
    EXPECT_EQ(result.code, kGridCorrupt);
    EXPECT_TRUE(result.out.ends_with(grid.loading)) << result.out;
    EXPECT_EQ(result.cause, dir.file("grid") + ": ends after " + std::to_string(bad) + " of its " +
                                std::to_string(grid.count) + " nodes");
  }
  const std::string tail = grid.progress + "   Destination file opening...\n";
  {
    SCOPED_TRACE("cannot be created");
    const Result result =
        runTexts(&kTriangleSourceText, &grid.text, "1e9", dir.file("no/dst"), inBlocks);
    EXPECT_EQ(result.code, kDestinationOpenError);
    EXPECT_TRUE(result.out.ends_with(tail)) << result.out;
  }
  {
    SCOPED_TRACE("no space left");
    const Result result = runTexts(nullptr, nullptr, "1e9", "/dev/full", inBlocks);
    EXPECT_EQ(result.code, kDestinationWriteError);
    EXPECT_TRUE(result.out.ends_with(tail + "   Saving result...\n")) << result.out;
    EXPECT_EQ(result.cause, "/dev/full: No space left on device");
  }
  {
    SCOPED_TRACE("over the file-size limit after some blocks");
    writeFile(dir.file("dst"), "an earlier result\n");
    Result result;
    {
      const ScopedFileSizeLimit limit(grid.values.size() / 2);
      result = runTexts(nullptr, nullptr, "1e9", "", inBlocks);
    }
    EXPECT_EQ(result.code, kDestinationWriteError);
    EXPECT_TRUE(result.out.ends_with(tail + "   Saving result...\n")) << result.out;
    EXPECT_EQ(result.cause, dir.file("dst") + ": File too large");
    EXPECT_EQ(readFile(dir.file("dst")), "an earlier result\n");
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"dst", "grid", "src"}));
  }
}

// A destination that is the grid file itself, by its name or through a link written in place,
// gets the result of the grid as it was before the run.
TEST_F(ProcessTest, GridReadInBlocksMayBeItsOwnDestination) {
  const BlockGrid grid(7, static_cast<int>(2 * kBlockNodes / 7 + 1));
  const RunOptions inBlocks{.mostGridNodesHeld = 0};
  for (const char* dst : {"grid", "link"}) {
    SCOPED_TRACE(dst);
    std::filesystem::remove(dir.file("link"));
    ASSERT_EQ(::symlink("grid", dir.file("link").c_str()), 0);
    const Result result =
        runTexts(&kTriangleSourceText, &grid.text, "1e9", dir.file(dst), inBlocks);
    EXPECT_EQ(result.code, kCompleted) << result.cause;
    EXPECT_TRUE(readFile(dir.file("grid")) == grid.values);
  }
}

TEST_F(ProcessTest, BadEpsEndsBeforeAnyFileIsOpened) {
  for (const char* eps :
       {"", "   ", "abc", "0", "-0.5", "-1e-300", "nan", "inf", "-inf", "1e999"}) {
    SCOPED_TRACE(eps);
    const Result result = run(nullptr, nullptr, eps);  // neither input exists
    EXPECT_EQ(result.code, kBadEps);
    EXPECT_EQ(result.out, header(eps));
    EXPECT_EQ(result.cause, "eps '" + std::string(eps) + "' is not a positive finite number");
    EXPECT_FALSE(fileExists(dir.file("dst")));
  }
}

// An eps whose refinement could never fit in memory is refused at once, before the first split;
// without the check such a run takes all the memory there is. Where the refinement would split
// nothing the same eps runs.
TEST_F(ProcessTest, EpsTooFineForTheMemoryIsRefusedBeforeTheRefinement) {
  struct Case {
    const char* name;
    const char* source;
    const char* eps;
    int code;
  };
  const Case kCases[] = {
      {"a triangle of legs 1e6, eps 1e-3", "0\n0\n1\n1e6\n0\n2\n0\n1e6\n3\n", "1e-3", kBadEps},
      {"a triangle of legs 1e308, eps 1e-300", "-5e307\n0\n1\n5e307\n0\n2\n0\n1e308\n3\n", "1e-300",
       kBadEps},
      {"a triangle of legs 1, eps the smallest double", "0\n0\n1\n1\n0\n2\n0\n1\n3\n", "4.9e-324",
       kBadEps},
      {"a sliver 1e6 long, eps 1e-3: nothing to split", "0\n0\n1\n1e6\n0\n2\n5e5\n1\n3\n", "1e-3",
       kCompleted},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::remove(dir.file("dst").c_str());
    const Result result = run(c.source, "1\n1\n0\n0\n", c.eps);
    EXPECT_EQ(result.code, c.code);
    if (c.code == kBadEps) {
      EXPECT_EQ(result.out, header(c.eps) +
                                "   Source file reading...\n"
                                "   It content 3 points.\n"
                                "   Triangulation build...\n"
                                "   Triangulation increase of detail...\n");
      EXPECT_EQ(result.cause, "eps '" + std::string(c.eps) +
                                  "' would refine to more triangles than the memory holds");
      EXPECT_FALSE(fileExists(dir.file("dst")));
    } else {
      EXPECT_EQ(readFile(dir.file("dst")), "0.000000\n0.000000\n1.000000\n");
    }
  }
}

TEST_F(ProcessTest, EpsIsReadFromTheStartOfTheArgument) {
  const Result result = run("0\n0\n1\n0.1\n0\n2\n0\n0.1\n3\n", kGrid, "0.01abc");
  EXPECT_EQ(result.code, kCompleted);
  EXPECT_NE(result.out.find("   Eps: 0.01abc\n"), std::string::npos);
}

TEST_F(ProcessTest, SourceFileFailures) {
  const std::string controlAndLongToken = "0 0 \x01" + std::string(50, 'y');
  struct Case {
    const char* name;
    const char* source;  // null: no file
    int code;
    const char* out;    // after the header and "Source file reading..."
    const char* cause;  // after the path
  };
  const Case kCases[] = {
      {"missing", nullptr, kSourceOpenError, "", ": No such file or directory"},
      {"empty", "", kSourceCorrupt, "   It content 0 points.\n", ": holds no points"},
      {"white space only", " \n\t\r\n\n", kSourceCorrupt, "   It content 0 points.\n",
       ": holds no points"},
      {"first token no number", "x\n1\n2\n", kSourceCorrupt, "", " line 1: 'x' is not a number"},
      {"ends after the first number of a point", "0\n0\n1\n5\n", kSourceCorrupt, "",
       ": ends inside a point, after 1 of its 3 numbers"},
      {"ends after the second", "0 0 1\n5 6\n", kSourceCorrupt, "",
       ": ends inside a point, after 2 of its 3 numbers"},
      {"ends after the second, no line break", "0\n0\n1\n5\n6", kSourceCorrupt, "",
       ": ends inside a point, after 2 of its 3 numbers"},
      {"a blank line inside a point is white space", "0\n \n1\n", kSourceCorrupt, "",
       ": ends inside a point, after 2 of its 3 numbers"},
      {"third line not a number", "0\n0\nz\n", kSourceCorrupt, "", " line 3: 'z' is not a number"},
      {"decimal comma", "0 0 1\n4 0 5\n0 4 1,5\n", kSourceCorrupt, "",
       " line 3: '1,5' is not a number"},
      {"text after a number", "0\n0\n1 trailing\n", kSourceCorrupt, "",
       " line 3: 'trailing' is not a number"},
      {"text after the last point", "0 0 1\n4 0 5\n0 4 9\n\nend of points\n", kSourceCorrupt, "",
       " line 5: 'end' is not a number"},
      {"a control character and a long token", controlAndLongToken.c_str(), kSourceCorrupt, "",
       " line 1: '?yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy...' is not a number"},
      {"coordinate not a number", "nan\n0\n1\n", kSourceCorrupt, "",
       " line 1: 'nan' is not a finite number"},
      {"value infinite", "0\n0\ninf\n", kSourceCorrupt, "",
       " line 3: 'inf' is not a finite number"},
      {"coordinate overflows", "0\n1e400\n1\n", kSourceCorrupt, "",
       " line 2: '1e400' is not a finite number"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::remove(dir.file("src").c_str());
    const Result result = run(c.source, kGrid);
    EXPECT_EQ(result.code, c.code);
    EXPECT_EQ(result.out, header() + "   Source file reading...\n" + c.out);
    EXPECT_EQ(result.cause, dir.file("src") + c.cause);
    EXPECT_FALSE(fileExists(dir.file("dst")));
  }
}

// Only a regular file is read: a directory, or a device that gives no end (/dev/zero) or
// nothing (/dev/null), cannot be opened. A grid that cannot be opened is told where the run
// comes to the grid, although it is opened beside the build. (FIFOs, whose open would wait
// for a writer, are run through the program itself, with a deadline.)
TEST_F(ProcessTest, InputsThatAreNoRegularFilesCannotBeOpened) {
  struct Case {
    const char* name;
    const char* file;    // "src" or "grid"
    const char* target;  // a device it links to; null: a directory
    int code;
  };
  const Case kCases[] = {
      {"source: a directory", "src", nullptr, kSourceOpenError},
      {"source: /dev/null", "src", "/dev/null", kSourceOpenError},
      {"source: /dev/zero", "src", "/dev/zero", kSourceOpenError},
      {"grid: a directory", "grid", nullptr, kGridOpenError},
      {"grid: /dev/zero", "grid", "/dev/zero", kGridOpenError},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir.file("src"));
    std::filesystem::remove_all(dir.file("grid"));
    const std::string path = dir.file(c.file);
    ASSERT_EQ(c.target != nullptr ? ::symlink(c.target, path.c_str()) : ::mkdir(path.c_str(), 0700),
              0);
    const bool source = c.code == kSourceOpenError;
    const Result result = source ? run(nullptr, kGrid) : run(kTriangleSource, nullptr);
    EXPECT_EQ(result.code, c.code);
    EXPECT_EQ(result.cause, path + ": not a regular file");
    EXPECT_EQ(result.out,
              header() + "   Source file reading...\n" +
                  (source ? "" : "   It content 3 points.\n" + std::string(kBuildLines)));
    EXPECT_FALSE(fileExists(dir.file("dst")));
  }
}

// Points and nodes read alike however their numbers are spread over the lines: one a line as
// documented, a point or node a line as other programs write them, or any mix.
TEST_F(ProcessTest, NumbersReadAlikeWhateverTheLinesTheyStandOn) {
  std::mt19937 random(3);
  std::uniform_real_distribution<double> coordinate(-50.0, 50.0);
  std::vector<std::string> pointNumbers;
  for (int k = 0; k < 3 * 120; ++k) pointNumbers.push_back(std::to_string(coordinate(random)));
  std::vector<std::string> gridNumbers = {"7", "6"};
  for (int k = 0; k < 2 * 7 * 6; ++k) gridNumbers.push_back(std::to_string(coordinate(random)));
  // The numbers laid out in groups of perLine, separated within a line by separator.
  const auto layOut = [](const std::vector<std::string>& numbers, std::size_t perLine,
                         const std::string& separator, const std::string& lineEnd) {
    std::string text;
    for (std::size_t k = 0; k < numbers.size(); ++k) {
      text += numbers[k];
      text += (k + 1) % perLine == 0 || k + 1 == numbers.size() ? lineEnd : separator;
    }
    return text;
  };
  struct Layout {
    const char* name;
    std::string source;
    std::string grid;
  };
  const Layout kLayouts[] = {
      {"one number a line", layOut(pointNumbers, 1, "", "\n"), layOut(gridNumbers, 1, "", "\n")},
      {"a point or node a line", layOut(pointNumbers, 3, " ", "\n"),
       layOut(gridNumbers, 2, " ", "\n")},
      {"tabs, CR LF, blank lines, trailing blanks", layOut(pointNumbers, 5, "\t", " \r\n\n"),
       "  " + layOut(gridNumbers, 4, " \t ", "\t\r\n")},
      {"all on one line", layOut(pointNumbers, pointNumbers.size(), " ", ""),
       layOut(gridNumbers, gridNumbers.size(), " ", "")},
  };
  std::string expected;
  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE(layout.name);
    const Result result = runTexts(&layout.source, &layout.grid, "7");
    EXPECT_EQ(result.code, kCompleted);
    EXPECT_NE(result.out.find("   It content 120 points.\n"), std::string::npos);
    EXPECT_NE(result.out.find("   Loading nodes of grid 7x6\n"), std::string::npos);
    const std::string destination = readFile(dir.file("dst"));
    EXPECT_EQ(std::count(destination.begin(), destination.end(), '\n'), 7 * 6 * 3);
    if (expected.empty()) expected = destination;
    EXPECT_EQ(destination, expected);
  }
}

TEST_F(ProcessTest, GridFileFailures) {
  struct Case {
    const char* name;
    const char* grid;  // null: no file
    int code;
    const char* out;    // after "Grid file opening..."
    const char* cause;  // after the path
  };
  const Case kCases[] = {
      {"missing", nullptr, kGridOpenError, "", ": No such file or directory"},
      {"empty", "", kGridCorrupt, "", ": ends before dim1"},
      {"no dim2", "2\n", kGridCorrupt, "", ": ends before dim2"},
      {"dim2 not an integer", "2\nx\n", kGridCorrupt, "",
       " line 2: dim2 'x' is not a whole number from 0 to 2147483647"},
      {"dim1 with a fraction", "3.9 2\n", kGridCorrupt, "",
       " line 1: dim1 '3.9' is not a whole number from 0 to 2147483647"},
      {"dim1 negative", "-1\n2\n", kGridCorrupt, "",
       " line 1: dim1 '-1' is not a whole number from 0 to 2147483647"},
      {"dim2 beyond 32 bits", "1\n4294967297\n", kGridCorrupt, "",
       " line 2: dim2 '4294967297' is not a whole number from 0 to 2147483647"},
      {"a node short", "1\n2\n0\n0\n1\n", kGridCorrupt, "   Loading nodes of grid 1x2\n",
       ": ends after 1 of its 2 nodes"},
      {"y blank", "1\n1\n0\n \n", kGridCorrupt, "   Loading nodes of grid 1x1\n",
       ": ends after 0 of its 1 nodes"},
      {"x not finite", "1\n1\nnan\n0\n", kGridCorrupt, "   Loading nodes of grid 1x1\n",
       " line 3: 'nan' is not a finite number"},
      {"decimal comma", "2 1\n0 0\n0,5 1\n", kGridCorrupt, "   Loading nodes of grid 2x1\n",
       " line 3: '0,5' is not a number"},
      {"promises far more nodes than it holds", "2000000000\n2000000000\n0\n0\n", kGridCorrupt,
       "   Loading nodes of grid 2000000000x2000000000\n",
       ": ends after 1 of its 4000000000000000000 nodes"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::remove(dir.file("grid").c_str());
    const Result result = run(kTriangleSource, c.grid);
    EXPECT_EQ(result.code, c.code);
    EXPECT_EQ(result.out, header() + "   Source file reading...\n   It content 3 points.\n" +
                              kBuildLines + c.out);
    EXPECT_EQ(result.cause, dir.file("grid") + c.cause);
    EXPECT_FALSE(fileExists(dir.file("dst")));
  }
}

constexpr std::size_t kLongest = LineReader::kMaxLineLength;

// The text followed by blanks up to length characters.
std::string padded(std::string text, std::size_t length) {
  text.resize(length, ' ');
  return text;
}

TEST_F(ProcessTest, LinesUpToTheLongestAreRead) {
  // Each number followed by blanks up to the longest line: in the source with CR LF (the CR
  // counts), in the grid with a last line that has no line break.
  std::string source;
  for (const char* number : {"0", "0", "1", "4", "0", "5", "0", "4", "9"}) {
    source += padded(number, kLongest - 1) + "\r\n";
  }
  std::string grid;
  for (const char* number : {"1", "1", "1", "1"}) grid += padded(number, kLongest) + "\n";
  grid.pop_back();
  EXPECT_EQ(runTexts(&source, &grid).code, kCompleted);
  EXPECT_EQ(readFile(dir.file("dst")), "1.000000\n1.000000\n4.000000\n");
}

// A line over the longest is junk wherever it is, even one that begins with a number and even
// where a line without a number would end the points.
TEST_F(ProcessTest, LineOverTheLongestMakesItsFileCorrupt) {
  const std::string tooLong = padded("0", kLongest + 1);
  const std::string junk(kLongest + 1, 'x');
  struct Case {
    const char* name;
    std::string source;
    std::string grid;
    int code;
    std::string out;  // after "Source file reading..."
    std::size_t line;
  };
  const std::string gridLines = "   It content 3 points.\n" + std::string(kBuildLines);
  const Case kCases[] = {
      {"source: first line, junk without a line break", junk, kGrid, kSourceCorrupt, "", 1},
      {"source: first line", tooLong + "\n0\n1\n4\n0\n5\n0\n4\n9\n", kGrid, kSourceCorrupt, "", 1},
      {"source: inside a group", "0\n" + tooLong + "\n1\n4\n0\n5\n0\n4\n9\n", kGrid, kSourceCorrupt,
       "", 2},
      {"source: last line without a line break", "0\n0\n1\n4\n0\n5\n0\n4\n" + tooLong, kGrid,
       kSourceCorrupt, "", 9},
      {"source: after the last group", kTriangleSource + junk + "\n", kGrid, kSourceCorrupt, "",
       10},
      {"grid: dim1", kTriangleSource, padded("2", kLongest + 1) + "\n4\n", kGridCorrupt, gridLines,
       1},
      {"grid: dim2", kTriangleSource, "2\n" + padded("4", kLongest + 1) + "\n", kGridCorrupt,
       gridLines, 2},
      {"grid: x of a node", kTriangleSource, "1\n1\n" + tooLong + "\n0\n", kGridCorrupt,
       gridLines + "   Loading nodes of grid 1x1\n", 3},
      {"grid: last y without a line break", kTriangleSource, "1\n2\n0\n0\n1\n" + tooLong,
       kGridCorrupt, gridLines + "   Loading nodes of grid 1x2\n", 6},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Result result = runTexts(&c.source, &c.grid);
    EXPECT_EQ(result.code, c.code);
    EXPECT_EQ(result.out, header() + "   Source file reading...\n" + c.out);
    EXPECT_EQ(result.cause, dir.file(c.code == kSourceCorrupt ? "src" : "grid") + " line " +
                                std::to_string(c.line) + ": longer than 65536 characters");
    EXPECT_FALSE(fileExists(dir.file("dst")));
  }
}

// The bytes this process has read through system calls so far; -1 where the system does not
// tell.
long long bytesReadSoFar() {
  std::FILE* io = std::fopen("/proc/self/io", "r");
  if (io == nullptr) return -1;
  long long bytes = -1;
  if (std::fscanf(io, "rchar: %lld", &bytes) != 1) bytes = -1;
  std::fclose(io);
  return bytes;
}

// A first line without end in a regular file: a sparse file of up to a terabyte of NULs, which
// takes no room on the disk. A reader without a bound takes all of it, for an hour or more.
TEST_F(ProcessTest, EndlessFirstLineEndsTheRunAfterAboutTheLongestLine) {
  const int fd = ::open(dir.file("src").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  off_t size = off_t{1} << 40;
  while (::ftruncate(fd, size) != 0 && size > (off_t{1} << 32)) size /= 2;
  ::close(fd);
  const std::string grid = kGrid;
  const long long before = bytesReadSoFar();
  EXPECT_EQ(runTexts(nullptr, &grid).code, kSourceCorrupt);
  const long long after = bytesReadSoFar();
  // What the run read and what its stdio buffer took ahead: a fraction of a MiB.
  if (before >= 0 && after >= 0) {
    EXPECT_LT(after - before, 1 << 20);
  }
}

TEST_F(ProcessTest, EmptyGridsGiveAnEmptyDestination) {
  struct Case {
    const char* grid;
    const char* progress;
  };
  const Case kCases[] = {
      {"0\n0\n", ""},
      {"3\n0\n", ""},
      {"0\n2\n", "   processed 50 % of points\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.grid);
    const Result result = run(kTriangleSource, c.grid);
    EXPECT_EQ(result.code, kCompleted);
    const std::size_t from = result.out.find("   Interpolation:\n");
    ASSERT_NE(from, std::string::npos);
    EXPECT_EQ(result.out.substr(from), std::string("   Interpolation:\n") + c.progress +
                                           "   Destination file opening...\n"
                                           "   Saving result...\n");
    EXPECT_EQ(readFile(dir.file("dst")), "");
  }
}

TEST_F(ProcessTest, LinesAfterTheLastNodeAreNotRead) {
  EXPECT_EQ(run(kTriangleSource, "1\n1\n1\n1\nnot\na\nnode\n").code, kCompleted);
  EXPECT_EQ(readFile(dir.file("dst")), "1.000000\n1.000000\n4.000000\n");
}

TEST_F(ProcessTest, DestinationFailures) {
  {
    SCOPED_TRACE("cannot be created");
    const std::string dst = dir.file("no/such/dir/dst");
    const Result result = run(kTriangleSource, kGrid, "100", dst);
    EXPECT_EQ(result.code, kDestinationOpenError);
    EXPECT_TRUE(result.out.ends_with("   Destination file opening...\n"));
    EXPECT_EQ(result.cause, dst + ": No such file or directory");
  }
  {
    SCOPED_TRACE("no space left");
    const Result result = run(kTriangleSource, kGrid, "100", "/dev/full");
    EXPECT_EQ(result.code, kDestinationWriteError);
    EXPECT_TRUE(result.out.ends_with("   Saving result...\n"));
    EXPECT_EQ(result.cause, "/dev/full: No space left on device");
  }
}

mode_t permissionsOf(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// The result is written beside the destination and renamed over it: an earlier result keeps
// its permissions, a temporary that a killed run left under the name this run would take is
// neither used nor removed, and nothing else is left behind.
TEST_F(ProcessTest, DestinationIsReplacedByTheCompleteResult) {
  writeFile(dir.file("dst"), "an earlier result\n");
  ASSERT_EQ(::chmod(dir.file("dst").c_str(), 0640), 0);
  const std::string leftover = "dst.tmp." + std::to_string(::getpid());
  writeFile(dir.file(leftover), "left by a killed run\n");
  EXPECT_EQ(run(kTriangleSource, kGrid).code, kCompleted);
  EXPECT_EQ(readFile(dir.file("dst")), kGridValues);
  EXPECT_EQ(permissionsOf(dir.file("dst")), 0640u);
  EXPECT_EQ(readFile(dir.file(leftover)), "left by a killed run\n");
  EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"dst", leftover, "grid", "src"}));
}

// A destination that is no regular file is written in place, as it always was: a device, and
// a symbolic link, whose target gets the result while the link stays.
TEST_F(ProcessTest, DestinationThatIsNoRegularFileIsWrittenInPlace) {
  EXPECT_EQ(run(kTriangleSource, kGrid, "100", "/dev/null").code, kCompleted);
  writeFile(dir.file("target"), "an earlier result\n");
  ASSERT_EQ(::symlink("target", dir.file("dst").c_str()), 0);
  EXPECT_EQ(run(kTriangleSource, kGrid).code, kCompleted);
  EXPECT_EQ(readFile(dir.file("target")), kGridValues);
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("dst")));
  EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"dst", "grid", "src", "target"}));
}

TEST_F(ProcessTest, DestinationKeepsItsProtection) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not hold for root";
  const std::string dst = dir.file("dst");
  {
    SCOPED_TRACE("a destination that may not be written is not replaced");
    writeFile(dst, "an earlier result\n");
    ASSERT_EQ(::chmod(dst.c_str(), 0444), 0);
    const Result result = run(kTriangleSource, kGrid);
    EXPECT_EQ(result.code, kDestinationOpenError);
    EXPECT_TRUE(result.out.ends_with("   Destination file opening...\n"));
    EXPECT_EQ(result.cause, dst + ": Permission denied");
    EXPECT_EQ(readFile(dst), "an earlier result\n");
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"dst", "grid", "src"}));
  }
  {
    SCOPED_TRACE("a folder that takes no new file: the destination is written in place");
    ASSERT_EQ(::chmod(dst.c_str(), 0644), 0);
    writeFile(dir.file("src"), kTriangleSource);
    writeFile(dir.file("grid"), kGrid);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    const Result result = run(nullptr, nullptr);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0700), 0);
    EXPECT_EQ(result.code, kCompleted);
    EXPECT_EQ(readFile(dst), kGridValues);
  }
}

TEST_F(ProcessTest, PointsOnOneLineGiveZeroEverywhere) {
  EXPECT_EQ(run("0\n0\n1\n1\n1\n2\n2\n2\n3\n3\n3\n4\n", "1\n2\n1\n1\n0.5\n0.5\n").code, kCompleted);
  EXPECT_EQ(readFile(dir.file("dst")),
            "1.000000\n1.000000\n0.000000\n0.500000\n0.500000\n0.000000\n");
}

// Truncations of valid files at every length, and random byte soup: the run ends with success
// or with the file's corrupt code, never with anything else.
TEST_F(ProcessTest, MalformedFilesEndCleanly) {
  const std::string source = "0\n0\n1\n4.5\n-0\n5e0\n0x1p2\n4\n9\n1\n1\n+2\n";
  const std::string grid = "2\n2\n0\n0\n1\n1\n3\n0.5\n-1\n2\n";
  // A failure always tells its cause, and success none.
  const auto endsCleanly = [](const Result& result, int corrupt) {
    return (result.code == kCompleted && result.cause.empty()) ||
           (result.code == corrupt && !result.cause.empty());
  };
  for (std::size_t length = 0; length <= source.size(); ++length) {
    const std::string cut = source.substr(0, length);
    const Result result = runTexts(&cut, &grid, "0.7");
    EXPECT_TRUE(endsCleanly(result, kSourceCorrupt)) << length << ": " << result.code;
  }
  for (std::size_t length = 0; length <= grid.size(); ++length) {
    const std::string cut = grid.substr(0, length);
    const Result result = runTexts(&source, &cut, "0.7");
    EXPECT_TRUE(endsCleanly(result, kGridCorrupt)) << length << ": " << result.code;
  }
  std::mt19937 generator(5);
  const char kAlphabet[] = "0123456789.-+eExXnaifNIpP \t\n\n\n\r\0";
  const std::string alphabet(kAlphabet, sizeof kAlphabet - 1);  // with the NUL
  auto soup = [&](int length) {
    std::string text;
    for (int i = 0; i < length; ++i) text += alphabet[generator() % alphabet.size()];
    return text;
  };
  for (int round = 0; round < 150; ++round) {
    const std::string junkSource = soup(static_cast<int>(generator() % 120));
    const std::string junkGrid = "3\n3\n" + soup(static_cast<int>(generator() % 60));
    const Result result = runTexts(&junkSource, &junkGrid, "0.5");
    EXPECT_TRUE(endsCleanly(result, kSourceCorrupt) || endsCleanly(result, kGridCorrupt))
        << result.code;
  }
}

TEST_F(ProcessTest, ExtremeMagnitudesEndCleanly) {
  const char* kSources[] = {
      "1e308\n1e308\n1\n-1e308\n1e308\n2\n0\n-1e308\n1e308\n1e-308\n5e-324\n-1e308\n",
      "0\n0\n0\n5e-324\n0\n1\n0\n5e-324\n2\n1e-323\n1e-323\n3\n",
      "1e15\n0\n0\n1000000000000000.25\n0\n1\n1e15\n1\n2\n",
  };
  const char* kEps[] = {"1e307", "5e-324", "0.01"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(run(kSources[i], "2\n2\n0\n0\n1e308\n0\n0\n5e-324\n-1e308\n1e308\n", kEps[i]).code,
              kCompleted);
  }
}

}  // namespace
}  // namespace meshfill
