#include "meshfill/run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/testing/test_support.h"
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

TEST(ReadDoubleTest, ReadsLikePercentLf) {
  struct Case {
    const char* line;
    std::optional<double> expected;
  };
  const Case kCases[] = {
      {"12.5 and more text", 12.5},
      {"  \t-3e2\n", -300.0},
      {"+.5", 0.5},
      {"0x1p3", 8.0},
      {"7,5", 7.0},
      {"1e-400", 0.0},
      {"", std::nullopt},
      {"   \n", std::nullopt},
      {"abc", std::nullopt},
      {".e1", std::nullopt},
      {"- 1", std::nullopt},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(readDouble(c.line), c.expected);
  }
  EXPECT_TRUE(std::isnan(readDouble("nan").value()));
  EXPECT_TRUE(std::isinf(readDouble(" -inf").value()));
  EXPECT_TRUE(std::isinf(readDouble("1e999").value()));
}

TEST(ReadIntTest, ReadsLikePercentDWithinThirtyTwoBits) {
  struct Case {
    const char* line;
    std::optional<int> expected;
  };
  const Case kCases[] = {
      {"4", 4},
      {" -7 columns", -7},
      {"+3", 3},
      {"3.9", 3},
      {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<int>::min()},
      {"2147483648", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"x1", std::nullopt},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(readInt(c.line), c.expected);
  }
}

TEST(FormatFixedTest, SameTextAsPercentF) {
  const double kValues[] = {0.0,
                            -0.0,
                            1.5,
                            -1e-9,
                            0.0000005,
                            0.0000015,
                            2.5e-7,
                            0.1 + 0.2,
                            -123456.7890125,
                            1e300,
                            std::numeric_limits<double>::max(),
                            -std::numeric_limits<double>::denorm_min(),
                            std::numeric_limits<double>::quiet_NaN(),
                            -std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity()};
  for (const double value : kValues) {
    char expected[400];
    std::snprintf(expected, sizeof expected, "%f", value);
    EXPECT_EQ(formatFixed(value), expected);
  }
}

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
  };

  // A null text leaves the file as it is.
  Result runTexts(const std::string* source, const std::string* grid, std::string eps = "100",
                  std::string dst = "") {
    if (source != nullptr) writeFile(dir.file("src"), *source);
    if (grid != nullptr) writeFile(dir.file("grid"), *grid);
    if (dst.empty()) dst = dir.file("dst");
    ScopedStdout capture;
    const int code =
        process(dir.file("src").c_str(), dir.file("grid").c_str(), dst.c_str(), eps.c_str());
    return Result{code, capture.text()};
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
  const Result result = runTexts(&source, &grid, "1e9");
  EXPECT_EQ(result.code, kCompleted);
  EXPECT_NE(result.out.find("   Interpolation:\n" + progress + "   Destination file opening...\n"),
            std::string::npos)
      << result.out;
  EXPECT_EQ(readFile(dir.file("dst")), values);
}

TEST_F(ProcessTest, BadEpsEndsBeforeAnyFileIsOpened) {
  for (const char* eps :
       {"", "   ", "abc", "0", "-0.5", "-1e-300", "nan", "inf", "-inf", "1e999"}) {
    SCOPED_TRACE(eps);
    const Result result = run(nullptr, nullptr, eps);  // neither input exists
    EXPECT_EQ(result.code, kBadEps);
    EXPECT_EQ(result.out, header(eps));
    EXPECT_FALSE(fileExists(dir.file("dst")));
  }
}

TEST_F(ProcessTest, EpsIsReadFromTheStartOfTheArgument) {
  const Result result = run("0\n0\n1\n0.1\n0\n2\n0\n0.1\n3\n", kGrid, "0.01abc");
  EXPECT_EQ(result.code, kCompleted);
  EXPECT_NE(result.out.find("   Eps: 0.01abc\n"), std::string::npos);
}

TEST_F(ProcessTest, SourceFileFailures) {
  struct Case {
    const char* name;
    const char* source;  // null: no file
    int code;
    const char* out;  // after the header and "Source file reading..."
  };
  const Case kCases[] = {
      {"missing", nullptr, kSourceOpenError, ""},
      {"empty", "", kSourceCorrupt, "   It content 0 points.\n"},
      {"first line holds no number", "x\n1\n2\n", kSourceCorrupt, "   It content 0 points.\n"},
      {"ends after the first line of a group", "0\n0\n1\n5\n", kSourceCorrupt, ""},
      {"ends after the second line", "0\n0\n1\n5\n6\n", kSourceCorrupt, ""},
      {"ends after the second line, no line break", "0\n0\n1\n5\n6", kSourceCorrupt, ""},
      {"second line blank", "0\n \n1\n", kSourceCorrupt, ""},
      {"third line not a number", "0\n0\nz\n", kSourceCorrupt, ""},
      {"coordinate not a number", "nan\n0\n1\n", kSourceCorrupt, ""},
      {"value infinite", "0\n0\ninf\n", kSourceCorrupt, ""},
      {"coordinate overflows", "0\n1e400\n1\n", kSourceCorrupt, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::remove(dir.file("src").c_str());
    const Result result = run(c.source, kGrid);
    EXPECT_EQ(result.code, c.code);
    EXPECT_EQ(result.out, header() + "   Source file reading...\n" + c.out);
    EXPECT_FALSE(fileExists(dir.file("dst")));
  }
}

TEST_F(ProcessTest, SourceDirectoryCannotBeOpened) {
  ASSERT_EQ(::mkdir(dir.file("src").c_str(), 0700), 0);
  EXPECT_EQ(run(nullptr, kGrid).code, kSourceOpenError);
}

TEST_F(ProcessTest, PointListEndsAtTheFirstGroupWithoutANumber) {
  const Result result = run("0\n0\n1\n4  trailing text\n0\n5\n\n0\n4\n9\n", "1\n1\n4\n0\n");
  EXPECT_EQ(result.code, kCompleted);
  EXPECT_NE(result.out.find("   It content 2 points.\n"), std::string::npos);
  // Fewer than three points: no surface, every node gets 0.
  EXPECT_EQ(readFile(dir.file("dst")), "4.000000\n0.000000\n0.000000\n");
}

TEST_F(ProcessTest, TextAfterANumberIsIgnored) {
  EXPECT_EQ(run("0\n0\n1\n4\n0\n5\n0\n4\n12.5 and more\n", "1\n1\n0 x\n4\t\n").code, kCompleted);
  EXPECT_EQ(readFile(dir.file("dst")), "0.000000\n4.000000\n12.500000\n");
}

TEST_F(ProcessTest, GridFileFailures) {
  struct Case {
    const char* name;
    const char* grid;  // null: no file
    int code;
    const char* out;  // after "Grid file opening..."
  };
  const Case kCases[] = {
      {"missing", nullptr, kGridOpenError, ""},
      {"empty", "", kGridCorrupt, ""},
      {"no second line", "2\n", kGridCorrupt, ""},
      {"dim2 not an integer", "2\nx\n", kGridCorrupt, ""},
      {"dim1 negative", "-1\n2\n", kGridCorrupt, ""},
      {"dim2 beyond 32 bits", "1\n4294967297\n", kGridCorrupt, ""},
      {"a node short", "1\n2\n0\n0\n1\n", kGridCorrupt, "   Loading nodes of grid 1x2\n"},
      {"y blank", "1\n1\n0\n \n", kGridCorrupt, "   Loading nodes of grid 1x1\n"},
      {"x not finite", "1\n1\nnan\n0\n", kGridCorrupt, "   Loading nodes of grid 1x1\n"},
      {"promises far more nodes than it holds", "2000000000\n2000000000\n0\n0\n", kGridCorrupt,
       "   Loading nodes of grid 2000000000x2000000000\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::remove(dir.file("grid").c_str());
    const Result result = run(kTriangleSource, c.grid);
    EXPECT_EQ(result.code, c.code);
    EXPECT_EQ(result.out, header() + "   Source file reading...\n   It content 3 points.\n" +
                              kBuildLines + c.out);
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
  // Each number followed by blanks and a word up to the longest line: in the source with CR LF
  // (the CR counts), in the grid with a last line that has no line break.
  std::string source;
  for (const char* number : {"0", "0", "1", "4", "0", "5", "0", "4", "9"}) {
    source += padded(number, kLongest - 5) + "text\r\n";
  }
  std::string grid;
  for (const char* number : {"1", "1", "1", "1"}) grid += padded(number, kLongest - 4) + "text\n";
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
  };
  const std::string gridLines = "   It content 3 points.\n" + std::string(kBuildLines);
  const Case kCases[] = {
      {"source: first line, junk without a line break", junk, kGrid, kSourceCorrupt, ""},
      {"source: first line", tooLong + "\n0\n1\n4\n0\n5\n0\n4\n9\n", kGrid, kSourceCorrupt, ""},
      {"source: inside a group", "0\n" + tooLong + "\n1\n4\n0\n5\n0\n4\n9\n", kGrid, kSourceCorrupt,
       ""},
      {"source: last line without a line break", "0\n0\n1\n4\n0\n5\n0\n4\n" + tooLong, kGrid,
       kSourceCorrupt, ""},
      {"source: after the last group", kTriangleSource + junk + "\n", kGrid, kSourceCorrupt, ""},
      {"grid: dim1", kTriangleSource, padded("2", kLongest + 1) + "\n4\n", kGridCorrupt, gridLines},
      {"grid: dim2", kTriangleSource, "2\n" + padded("4", kLongest + 1) + "\n", kGridCorrupt,
       gridLines},
      {"grid: x of a node", kTriangleSource, "1\n1\n" + tooLong + "\n0\n", kGridCorrupt,
       gridLines + "   Loading nodes of grid 1x1\n"},
      {"grid: last y without a line break", kTriangleSource, "1\n2\n0\n0\n1\n" + tooLong,
       kGridCorrupt, gridLines + "   Loading nodes of grid 1x2\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Result result = runTexts(&c.source, &c.grid);
    EXPECT_EQ(result.code, c.code);
    EXPECT_EQ(result.out, header() + "   Source file reading...\n" + c.out);
    EXPECT_FALSE(fileExists(dir.file("dst")));
  }
}

// Writes a line of junk without end into a FIFO, stopping at 64 MiB so that a reader that does
// not stop still ends, and counts what the FIFO took before its reader closed it.
class EndlessFifo {
 public:
  explicit EndlessFifo(std::string path) : path(std::move(path)) {
    if (::mkfifo(this->path.c_str(), 0600) == 0) writer = std::thread([this] { feed(); });
  }
  ~EndlessFifo() {
    if (writer.joinable()) writer.join();
  }
  EndlessFifo(const EndlessFifo&) = delete;
  EndlessFifo& operator=(const EndlessFifo&) = delete;

  bool made() const { return writer.joinable(); }

  // Waits for the writer to stop.
  std::size_t written() {
    writer.join();
    return count;
  }

 private:
  void feed() {
    // A write after the reader closed the FIFO then fails with EPIPE instead of ending the tests.
    sigset_t brokenPipe;
    sigemptyset(&brokenPipe);
    sigaddset(&brokenPipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &brokenPipe, nullptr);
    const int fd = ::open(path.c_str(), O_WRONLY);
    if (fd < 0) return;
    const std::string junk(std::size_t{1} << 16, 'x');
    while (count < (std::size_t{64} << 20)) {
      const ssize_t n = ::write(fd, junk.data(), junk.size());
      if (n <= 0) break;
      count += static_cast<std::size_t>(n);
    }
    ::close(fd);
  }

  std::string path;
  std::size_t count = 0;
  std::thread writer;
};

TEST_F(ProcessTest, EndlessFirstLineEndsTheRunAfterAboutTheLongestLine) {
  EndlessFifo source(dir.file("src"));
  ASSERT_TRUE(source.made());
  const std::string grid = kGrid;
  EXPECT_EQ(runTexts(nullptr, &grid).code, kSourceCorrupt);
  // What the run read, what its stdio buffer took ahead and what the FIFO itself holds: a
  // fraction of a MiB, where a reader without a bound takes all that is offered.
  EXPECT_LT(source.written(), std::size_t{1} << 20);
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
  }
  {
    SCOPED_TRACE("no space left");
    const Result result = run(kTriangleSource, kGrid, "100", "/dev/full");
    EXPECT_EQ(result.code, kDestinationWriteError);
    EXPECT_TRUE(result.out.ends_with("   Saving result...\n"));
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
  for (std::size_t length = 0; length <= source.size(); ++length) {
    const std::string cut = source.substr(0, length);
    const int code = runTexts(&cut, &grid, "0.7").code;
    EXPECT_TRUE(code == kCompleted || code == kSourceCorrupt) << length << ": " << code;
  }
  for (std::size_t length = 0; length <= grid.size(); ++length) {
    const std::string cut = grid.substr(0, length);
    const int code = runTexts(&source, &cut, "0.7").code;
    EXPECT_TRUE(code == kCompleted || code == kGridCorrupt) << length << ": " << code;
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
    const int code = runTexts(&junkSource, &junkGrid, "0.5").code;
    EXPECT_TRUE(code == kCompleted || code == kSourceCorrupt || code == kGridCorrupt) << code;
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
