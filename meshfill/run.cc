#include "meshfill/run.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "meshfill/triangulation.h"

namespace meshfill {

std::optional<double> readDouble(const char* line) {
  char* end = nullptr;
  const double value = std::strtod(line, &end);
  if (end == line) return std::nullopt;
  return value;
}

std::optional<int> readInt(const char* line) {
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(line, &end, 10);
  if (end == line || errno == ERANGE || value < std::numeric_limits<int>::min() ||
      value > std::numeric_limits<int>::max()) {
    return std::nullopt;
  }
  return static_cast<int>(value);
}

std::string formatFixed(double value) {
  char text[400];  // the largest double has 309 digits before the point
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
  return std::string(text, result.ptr);
}

std::string_view finalMessage(int code) {
  switch (code) {
    case kCompleted:
      return "   Program is completed successfully!";
    case kBadEps:
      return "   Error: incorrectly set eps! Program terminated.";
    case kSourceOpenError:
      return "   Error: source file can`t open! Program terminated.";
    case kSourceCorrupt:
      return "   Error: source file is corrupted! Program terminated.";
    case kGridOpenError:
      return "   Error: grid file can`t open! Program terminated.";
    case kGridCorrupt:
      return "   Error: grid file is corrupted! Program terminated.";
    case kDestinationOpenError:
      return "   Error: destination file can`t open! Program terminated.";
    case kDestinationWriteError:
      return "   Error: destination file can`t write! Program terminated.";
    default:
      return "   Unspecified error. Program terminated.";
  }
}

std::string_view usageMessage() {
  return "Error: not specified startup parameters! Program terminated.\n"
         "Run syntax:\n"
         "./meshfill srcFileName gridFileName dstFileName eps\n";
}

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Opens a file for reading; a directory counts as a file that cannot be opened.
File openForReading(const char* path) {
  File file(std::fopen(path, "r"));
  struct stat status;
  if (file != nullptr && fstat(fileno(file.get()), &status) == 0 && S_ISDIR(status.st_mode)) {
    file.reset();
  }
  return file;
}

// Hands out the lines of a file one by one, of any length, the last one also without a line
// break.
class LineReader {
 public:
  explicit LineReader(std::FILE* file) : file(file) {}
  ~LineReader() { std::free(buffer); }
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The next line, valid until the next call; null at the end of the file or on a read error.
  const char* next() {
    if (::getline(&buffer, &capacity, file) < 0) return nullptr;
    return buffer;
  }
  bool failed() const { return std::ferror(file) != 0; }

 private:
  std::FILE* file;
  char* buffer = nullptr;
  std::size_t capacity = 0;
};

enum class LineNumber { kMissing, kNoNumber, kNotFinite, kFine };

// Reads the next line as a number of the point and grid files.
LineNumber readNumberLine(LineReader& lines, double& value) {
  const char* line = lines.next();
  if (line == nullptr) return LineNumber::kMissing;
  const std::optional<double> number = readDouble(line);
  if (!number) return LineNumber::kNoNumber;
  value = *number;
  return std::isfinite(value) ? LineNumber::kFine : LineNumber::kNotFinite;
}

void say(std::string_view line) { std::cout << line << std::endl; }

// With MESHFILL_TIMINGS=1 in the environment, each stage of the run prints one line with its
// wall-clock time. Off by default, so the messages stay as they are.
class StageClock {
 public:
  StageClock() {
    const char* setting = std::getenv("MESHFILL_TIMINGS");
    enabled = setting != nullptr && std::string_view(setting) == "1";
    start = std::chrono::steady_clock::now();
  }
  // Prints the time since the previous stage ended, and starts the next one.
  void stage(std::string_view name) {
    if (!enabled) return;
    const auto now = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(now - start).count();
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    say(std::string("   Time of ") + std::string(name) + ": " + text + " s");
    start = now;
  }

 private:
  bool enabled = false;
  std::chrono::steady_clock::time_point start;
};

// Points follow as groups of three lines (x, y, value) up to the end of the file or a group whose
// first line holds no number; a group cut short, a number that is not finite or a read error
// makes the file corrupt.
int readSource(const char* path, Triangulation& triangulation, std::uint64_t& count) {
  const File file = openForReading(path);
  if (file == nullptr) return kSourceOpenError;
  LineReader lines(file.get());
  count = 0;
  for (;;) {
    double x = 0.0, y = 0.0, z = 0.0;
    const LineNumber first = readNumberLine(lines, x);
    if (first == LineNumber::kMissing || first == LineNumber::kNoNumber) break;
    if (first != LineNumber::kFine || readNumberLine(lines, y) != LineNumber::kFine ||
        readNumberLine(lines, z) != LineNumber::kFine) {
      return kSourceCorrupt;
    }
    triangulation.addPoint(x, y, z);
    ++count;
  }
  return lines.failed() ? kSourceCorrupt : kCompleted;
}

// Reads one grid extent: a line that begins with an integer of 0 or more.
bool readExtent(LineReader& lines, int& extent) {
  const char* line = lines.next();
  if (line == nullptr) return false;
  const std::optional<int> number = readInt(line);
  if (!number || *number < 0) return false;
  extent = *number;
  return true;
}

// Reads dim1 x dim2 nodes, x and y on a line each. Nodes are stored in file order, the first
// index varying fastest, as they are interpolated and written. Memory grows with the nodes
// actually read, so a file that promises more than it holds ends as corrupt, not out of memory.
int readGridNodes(LineReader& lines, int dim1, int dim2, std::vector<Node>& grid) {
  const std::uint64_t total = static_cast<std::uint64_t>(dim1) * static_cast<std::uint64_t>(dim2);
  grid.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(total, 1 << 16)));
  for (std::uint64_t n = 0; n < total; ++n) {
    double x = 0.0, y = 0.0;
    if (readNumberLine(lines, x) != LineNumber::kFine ||
        readNumberLine(lines, y) != LineNumber::kFine) {
      return kGridCorrupt;
    }
    grid.push_back(Node{x, y, 0.0});
  }
  return kCompleted;
}

int readGrid(const char* path, int& dim1, int& dim2, std::vector<Node>& grid) {
  const File file = openForReading(path);
  if (file == nullptr) return kGridOpenError;
  LineReader lines(file.get());
  if (!readExtent(lines, dim1) || !readExtent(lines, dim2)) return kGridCorrupt;
  say("   Loading nodes of grid " + std::to_string(dim1) + "x" + std::to_string(dim2));
  return readGridNodes(lines, dim1, dim2, grid);
}

void interpolate(Triangulation& triangulation, int dim1, int dim2, std::vector<Node>& grid) {
  say("   Interpolation:");
  std::int64_t lastPrinted = 0;
  std::size_t index = 0;
  for (std::int64_t c = 0; c < dim2; ++c) {
    for (int r = 0; r < dim1; ++r, ++index) grid[index].z = triangulation.valueOfNode(grid[index]);
    const std::int64_t percent = (c * 100) / dim2;
    if (percent != lastPrinted) {
      say("   processed " + std::to_string(percent) + " % of points");
      lastPrinted = percent;
    }
  }
}

int writeDestination(const char* path, const std::vector<Node>& grid) {
  say("   Destination file opening...");
  std::FILE* file = std::fopen(path, "w");
  if (file == nullptr) return kDestinationOpenError;
  say("   Saving result...");
  std::string block;
  bool failed = false;
  auto flushBlock = [&] {
    if (!block.empty() && std::fwrite(block.data(), 1, block.size(), file) != block.size()) {
      failed = true;
    }
    block.clear();
  };
  for (const Node& node : grid) {
    for (const double value : {node.x, node.y, node.z}) {
      block += formatFixed(value);
      block += '\n';
    }
    if (block.size() >= (1 << 16)) flushBlock();
  }
  flushBlock();
  if (std::fflush(file) != 0 || std::ferror(file) != 0) failed = true;
  if (std::fclose(file) != 0) failed = true;
  return failed ? kDestinationWriteError : kCompleted;
}

int runSteps(const char* srcFileName, const char* gridFileName, const char* dstFileName,
             const char* epsText) {
  say("meshfill starting. Parameters:");
  say(std::string("   Source file: ") + srcFileName);
  say(std::string("   Grid file: ") + gridFileName);
  say(std::string("   Destination file: ") + dstFileName);
  say(std::string("   Eps: ") + epsText);
  // An eps of 0 or less, or one that is not finite, would split edges without end.
  const std::optional<double> eps = readDouble(epsText);
  if (!eps || !(*eps > 0.0) || !std::isfinite(*eps)) return kBadEps;

  StageClock clock;
  Triangulation triangulation;
  say("   Source file reading...");
  std::uint64_t count = 0;
  if (const int code = readSource(srcFileName, triangulation, count); code != kCompleted) {
    return code;
  }
  clock.stage("read");
  say("   It content " + std::to_string(count) + " points.");
  if (count == 0) return kSourceCorrupt;

  say("   Triangulation build...");
  (void)triangulation.build();
  clock.stage("build");
  say("   Triangulation increase of detail...");
  triangulation.increaseOfDetail(*eps);
  clock.stage("refine");
  say("   Triangulation complete...");

  say("   Grid file opening...");
  int dim1 = 0, dim2 = 0;
  std::vector<Node> grid;
  if (const int code = readGrid(gridFileName, dim1, dim2, grid); code != kCompleted) return code;
  clock.stage("read grid");

  interpolate(triangulation, dim1, dim2, grid);
  clock.stage("interpolate");
  const int written = writeDestination(dstFileName, grid);
  clock.stage("write");
  return written;
}

}  // namespace

int process(const char* srcFileName, const char* gridFileName, const char* dstFileName,
            const char* eps) {
  try {
    return runSteps(srcFileName, gridFileName, dstFileName, eps);
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  }
}

}  // namespace meshfill
