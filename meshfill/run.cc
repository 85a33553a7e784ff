#include "meshfill/run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "common/large_block.h"
#include "meshfill/destination_file.h"
#include "meshfill/line_reader.h"
#include "meshfill/number_text.h"
#include "meshfill/refinement_budget.h"
#include "meshfill/triangulation.h"
#include "meshfill/walk_ahead.h"

namespace meshfill {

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

// The cause of a failed system call on the file at path, as the system words it.
std::string systemCause(const char* path, int error) {
  // The category's text is strerror's, but safe beside the grid's thread.
  return std::string(path) + ": " + std::generic_category().message(error);
}

// Closes fd after a failed step of an open, and gives no file.
std::nullptr_t refuseOpen(int fd, std::string why, std::string& cause) {
  ::close(fd);
  cause = std::move(why);
  return nullptr;
}

// Opens a regular file for reading; anything else (a directory, a FIFO, a device) counts as a
// file that cannot be opened. The open does not wait: a FIFO without a writer, or a device that
// waits for a line, would otherwise hold the run at the open for ever. Without a file, cause
// tells why.
File openForReading(const char* path, std::string& cause) {
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    cause = systemCause(path, errno);
    return nullptr;
  }
  struct stat status;
  if (::fstat(fd, &status) != 0) return refuseOpen(fd, systemCause(path, errno), cause);
  if (!S_ISREG(status.st_mode)) {
    return refuseOpen(fd, std::string(path) + ": not a regular file", cause);
  }
  if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    return refuseOpen(fd, systemCause(path, errno), cause);
  }
  File file(::fdopen(fd, "r"));
  if (file == nullptr) return refuseOpen(fd, systemCause(path, errno), cause);
  return file;
}

// The size of an open file; 0 when it cannot be told.
std::uint64_t fileSize(std::FILE* file) {
  struct stat status;
  if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) return 0;
  return static_cast<std::uint64_t>(status.st_size);
}

// A token for a message: in quotes, cut to a few dozen bytes (not inside a character of
// several), control characters shown as '?', so that the message stays one short line.
std::string quoted(std::string_view text) {
  constexpr std::size_t kMostShown = 40;
  std::size_t shown = text.size();
  if (shown > kMostShown) {
    shown = kMostShown;
    while (shown > 0 && (static_cast<unsigned char>(text[shown]) & 0xc0) == 0x80) --shown;
  }
  std::string out = "'";
  for (const char c : text.substr(0, shown)) {
    const auto code = static_cast<unsigned char>(c);
    out += code < 0x20 || code == 0x7f ? '?' : c;
  }
  return out + (shown < text.size() ? "...'" : "'");
}

// The cause of a point or grid file's read that stopped at status, neither kNumber nor kEnd
// (whose cause depends on what was being read). name, when given, names the number refused.
std::string readCause(const char* path, const NumberReader& numbers, NumberReader::Status status,
                      std::string_view name = {}) {
  using Status = NumberReader::Status;
  if (status == Status::kReadError) return systemCause(path, numbers.readError());
  std::string cause = std::string(path) + " line " + std::to_string(numbers.lineNumber()) + ": ";
  if (status == Status::kTooLong) {
    return cause + "longer than " + std::to_string(LineReader::kMaxLineLength) + " characters";
  }
  if (!name.empty()) cause.append(name).append(" ");
  cause += quoted(numbers.token());
  switch (status) {
    case Status::kNotFinite:
      return cause + " is not a finite number";
    case Status::kNotACount:
      return cause + " is not a whole number from 0 to " +
             std::to_string(std::numeric_limits<int>::max());
    default:
      return cause + " is not a number";
  }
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

// The points follow as x, y, value up to the end of the file, however the numbers are spread
// over the lines. A point cut short, a token that is no finite number, a line too long or a read
// error makes the file corrupt.
RunResult readSource(const char* path, Triangulation& triangulation, std::uint64_t& count) {
  using Status = NumberReader::Status;
  RunResult result{kSourceOpenError, ""};
  const File file = openForReading(path, result.cause);
  if (file == nullptr) return result;
  NumberReader numbers(file.get());
  count = 0;
  double point[3];
  int got = 0;  // of the point's three numbers
  for (;;) {
    const Status status = numbers.next(point[got]);
    if (status != Status::kNumber) {
      if (status == Status::kEnd && got == 0) return RunResult{};
      result.code = kSourceCorrupt;
      result.cause = status == Status::kEnd ? std::string(path) + ": ends inside a point, after " +
                                                  std::to_string(got) + " of its 3 numbers"
                                            : readCause(path, numbers, status);
      return result;
    }
    if (++got == 3) {
      triangulation.addPoint(point[0], point[1], point[2]);
      ++count;
      got = 0;
    }
  }
}

// Makes room at once for the nodes the grid file can hold, so a large grid is not copied over
// and over as it grows. A node takes at least four bytes of the file ("0\n0\n"), so a file that
// promises more nodes than it holds gets no more room than its size allows. Should even that
// much memory not be had, the grid grows with the nodes actually read as it always could, so
// a file that is corrupt early on still ends as corrupt, not out of memory.
void reserveGrid(std::uint64_t total, std::uint64_t fileSize, std::vector<Node>& grid) {
  constexpr std::uint64_t kFirstRoom = 1 << 16;
  try {
    grid.reserve(static_cast<std::size_t>(std::min(total, std::max(fileSize / 4, kFirstRoom))));
  } catch (const std::bad_alloc&) {
    grid.reserve(static_cast<std::size_t>(std::min(total, kFirstRoom)));
  }
}

// Reads dim1 x dim2 nodes, each an x and a y. Nodes are stored in file order, the first index
// varying fastest, as they are interpolated and written.
RunResult readGridNodes(const char* path, NumberReader& numbers, std::uint64_t fileSize, int dim1,
                        int dim2, std::vector<Node>& grid) {
  using Status = NumberReader::Status;
  const std::uint64_t total = static_cast<std::uint64_t>(dim1) * static_cast<std::uint64_t>(dim2);
  reserveGrid(total, fileSize, grid);
  for (std::uint64_t n = 0; n < total; ++n) {
    double x = 0.0, y = 0.0;
    Status status = numbers.next(x);
    if (status == Status::kNumber) status = numbers.next(y);
    if (status != Status::kNumber) {
      return RunResult{kGridCorrupt, status == Status::kEnd
                                         ? std::string(path) + ": ends after " + std::to_string(n) +
                                               " of its " + std::to_string(total) + " nodes"
                                         : readCause(path, numbers, status)};
    }
    grid.push_back(Node{x, y, 0.0});
  }
  return RunResult{};
}

// What reading the grid file gave: the outcome of the read, the extent when it was read, the
// nodes, and an allocation failure to be raised where the run comes to the grid.
struct GridRead {
  RunResult result{kGridOpenError, ""};
  bool extentRead = false;
  int dim1 = 0;
  int dim2 = 0;
  std::vector<Node> grid;
  std::exception_ptr failure;
};

// Reads the grid file without a word on the console, so that it can run beside the build.
// After the last node the file is not read on.
void readGrid(const char* path, GridRead& read) {
  try {
    const File file = openForReading(path, read.result.cause);
    if (file == nullptr) return;
    NumberReader numbers(file.get());
    read.result.code = kGridCorrupt;
    const auto readExtent = [&](int& extent, const char* name) {
      const NumberReader::Status status = numbers.nextCount(extent);
      if (status == NumberReader::Status::kNumber) return true;
      read.result.cause = status == NumberReader::Status::kEnd
                              ? std::string(path) + ": ends before " + name
                              : readCause(path, numbers, status, name);
      return false;
    };
    if (!readExtent(read.dim1, "dim1") || !readExtent(read.dim2, "dim2")) return;
    read.extentRead = true;
    read.result =
        readGridNodes(path, numbers, fileSize(file.get()), read.dim1, read.dim2, read.grid);
  } catch (...) {
    read.failure = std::current_exception();
  }
}

// Runs work on a thread of its own; where the system gives no thread, or the run may start
// none, the returned one is not joinable and the caller does the work itself or goes without it.
template <typename Work>
std::jthread threadIfAny(bool allowed, Work work) {
  if (!allowed) return std::jthread();
  try {
    return std::jthread(std::move(work));
  } catch (const std::system_error&) {
    return std::jthread();
  }
}

// The grid's columns (each a run of dim1 nodes in the file) are shared out between the run's
// thread, taking them from the first on, and a helper on the second core, taking them from the
// last back, until the two meet. The helper only reads the triangulation; the nodes whose
// search would mark triangles it leaves to the run's thread. A node's value does not depend on
// where its search starts, so the values are those of one thread doing all.
class GridColumns {
 public:
  GridColumns(Triangulation& triangulation, int dim1, std::int64_t dim2, std::vector<Node>& grid,
              bool helperThreads)
      : triangulation_(triangulation),
        dim1_(dim1),
        dim2_(dim2),
        grid_(grid),
        helperThreads_(helperThreads) {}

  // True, with the column, while some column is not yet taken by either end.
  bool takeFromFront(std::int64_t& column) {
    if (taken_.fetch_add(1, std::memory_order_relaxed) >= dim2_) return false;
    column = front_++;
    return true;
  }

  // Values the nodes of the columns from the last back that the front leaves; returns at once
  // if it does not get a thread.
  void startBack() {
    back_ = threadIfAny(helperThreads_, [this] { valueFromBack(); });
  }

  // Waits for the back, then values the nodes it left. Returns the first column that neither
  // end has valued (dim2 when all are done).
  std::int64_t finishBack() {
    if (back_.joinable()) back_.join();
    for (const std::size_t index : leftToFront_) {
      grid_[index].z = triangulation_.valueOfNode(grid_[index]);
    }
    if (backStoppedAt_ >= 0) {
      for (int r = 0; r < dim1_; ++r) {
        Node& node =
            grid_[static_cast<std::size_t>(backStoppedAt_) * static_cast<std::size_t>(dim1_) +
                  static_cast<std::size_t>(r)];
        node.z = triangulation_.valueOfNode(node);
      }
    }
    return front_;
  }

 private:
  void valueFromBack() {
    const std::size_t rows = static_cast<std::size_t>(dim1_);
    const auto nodeAt = [&](std::size_t j) -> const Node& {
      return grid_[(static_cast<std::size_t>(dim2_) - 1 - j / rows) * rows + j % rows];
    };
    WalkAhead<decltype(nodeAt), false> ahead(triangulation_.cache, grid_.size(), nodeAt);
    const Triangulation& reader = triangulation_;
    std::size_t j = 0;
    Triangle* columnStart = nullptr;
    for (std::int64_t c = dim2_ - 1; taken_.fetch_add(1, std::memory_order_relaxed) < dim2_; --c) {
      Triangle* near = columnStart;
      for (std::size_t r = 0; r < rows; ++r, ++j) {
        if (Triangle* start = ahead.next(j)) near = start;
        const std::size_t index = static_cast<std::size_t>(c) * rows + r;
        double value = 0.0;
        if (reader.valueOfNodeWithoutMarks(grid_[index], near, value)) {
          grid_[index].z = value;
        } else {
          try {
            leftToFront_.push_back(index);
          } catch (const std::bad_alloc&) {
            backStoppedAt_ = c;  // the run's thread values this column again, whole
            return;
          }
        }
        if (r == 0) columnStart = near;
      }
    }
  }

  Triangulation& triangulation_;
  const int dim1_;
  const std::int64_t dim2_;
  std::vector<Node>& grid_;
  const bool helperThreads_;
  std::atomic<std::int64_t> taken_{0};  // columns taken by either end, and attempts past the last
  std::int64_t front_ = 0;              // the next column of the front
  std::vector<std::size_t> leftToFront_;
  std::int64_t backStoppedAt_ = -1;
  std::jthread back_;
};

void interpolate(Triangulation& triangulation, int dim1, int dim2, std::vector<Node>& grid,
                 bool helperThreads) {
  say("   Interpolation:");
  std::int64_t lastPrinted = 0;
  const auto progress = [&](std::int64_t c) {
    const std::int64_t percent = (c * 100) / dim2;
    if (percent != lastPrinted) {
      say("   processed " + std::to_string(percent) + " % of points");
      lastPrinted = percent;
    }
  };
  // Nodes of a column lie side by side, and the first node of a column beside the first of the
  // column before: each search starts where the one next to it ended, or, as the triangles a
  // column meets lie anywhere in memory, where the walk started early towards the node arrived.
  Triangle* columnStart = nullptr;
  const auto gridNode = [&](std::size_t j) -> const Node& { return grid[j]; };
  WalkAhead<decltype(gridNode), false> ahead(triangulation.cache, grid.size(), gridNode);
  GridColumns columns(triangulation, dim1, dim2, grid, helperThreads);
  columns.startBack();
  std::int64_t c = 0;
  while (columns.takeFromFront(c)) {
    Triangle* near = columnStart;
    std::size_t index = static_cast<std::size_t>(c) * static_cast<std::size_t>(dim1);
    for (int r = 0; r < dim1; ++r, ++index) {
      if (Triangle* start = ahead.next(index)) near = start;
      grid[index].z = triangulation.valueOfNode(grid[index], near);
      if (r == 0) columnStart = near;
    }
    progress(c);
  }
  // The progress lines of the columns the back did follow as if this thread had done them.
  for (c = columns.finishBack(); c < dim2; ++c) progress(c);
}

RunResult writeDestination(const char* path, const std::vector<Node>& grid) {
  say("   Destination file opening...");
  DestinationFile file;
  if (!file.open(path)) return RunResult{kDestinationOpenError, systemCause(path, file.error())};
  say("   Saving result...");
  // The text goes out in blocks of this size or a little more, with no string per value.
  constexpr std::size_t kBlockSize = 1 << 16;
  std::vector<char> block(kBlockSize + 3 * (kMaxFixedLength + 1));
  char* const blockStart = block.data();
  char* out = blockStart;
  auto flushBlock = [&] {
    const bool written = file.write(blockStart, static_cast<std::size_t>(out - blockStart));
    out = blockStart;
    return written;
  };
  for (const Node& node : grid) {
    for (const double value : {node.x, node.y, node.z}) {
      out = appendFixed(out, value);
      *out++ = '\n';
    }
    // A failed write ends the run; the file removes its temporary.
    if (static_cast<std::size_t>(out - blockStart) >= kBlockSize && !flushBlock()) {
      return RunResult{kDestinationWriteError, systemCause(path, file.error())};
    }
  }
  if (!flushBlock() || !file.commit()) {
    return RunResult{kDestinationWriteError, systemCause(path, file.error())};
  }
  return RunResult{};
}

RunResult runSteps(const char* srcFileName, const char* gridFileName, const char* dstFileName,
                   const char* epsText, const RunOptions& options) {
  say("meshfill starting. Parameters:");
  say(std::string("   Source file: ") + srcFileName);
  say(std::string("   Grid file: ") + gridFileName);
  say(std::string("   Destination file: ") + dstFileName);
  say(std::string("   Eps: ") + epsText);
  // An eps of 0 or less, or one that is not finite, would split edges without end.
  const std::optional<double> eps = readDouble(epsText);
  if (!eps || !(*eps > 0.0) || !std::isfinite(*eps)) {
    return RunResult{kBadEps, "eps " + quoted(epsText) + " is not a positive finite number"};
  }

  StageClock clock;
  Triangulation triangulation;
  say("   Source file reading...");
  std::uint64_t count = 0;
  if (RunResult read = readSource(srcFileName, triangulation, count); read.code != kCompleted) {
    return read;
  }
  clock.stage("read");
  say("   It content " + std::to_string(count) + " points.");
  if (count == 0) return RunResult{kSourceCorrupt, std::string(srcFileName) + ": holds no points"};

  // The grid does not depend on the triangulation: it is read on a second core while the
  // triangulation is built, and its line and its outcome are given out when the run comes to
  // the grid, as if it were read only then.
  // Where no thread can be started, it is read then after all.
  GridRead gridRead;
  std::jthread gridReader =
      threadIfAny(options.helperThreads, [&] { readGrid(gridFileName, gridRead); });

  say("   Triangulation build...");
  // The build's steps one by one: the system zeroes each page of memory at its first write,
  // and the triangles take some hundred megabytes at a million points. Once the hull walk has
  // told how many triangles the rest can make, their pages are mapped on the second core ahead
  // of the build instead of one by one as it reaches them. Without memory or a thread for it,
  // the build maps them itself.
  (void)triangulation.buildCover();
  std::vector<std::span<std::byte>> triangleMemory;
  try {
    triangleMemory = triangulation.triangles.reserve(triangulation.mostTriangles());
  } catch (const std::bad_alloc&) {
  }
  std::jthread triangleMapper = threadIfAny(options.helperThreads, [&] {
    for (const std::span<std::byte> memory : triangleMemory) common::populateAhead(memory);
  });
  (void)triangulation.addTrianglesByCover();
  (void)triangulation.addRemainingTriangles();
  if (triangleMapper.joinable()) triangleMapper.join();
  clock.stage("build");
  say("   Triangulation increase of detail...");
  // An eps that asks for more triangles than the memory can hold would run until the memory is
  // gone, or the system kills the run: it is refused before the first split.
  if (!refinementFits(triangulation, *eps, refinementBudget())) {
    return RunResult{kBadEps, "eps " + quoted(epsText) +
                                  " would refine to more triangles than the memory holds"};
  }
  triangulation.increaseOfDetail(*eps);
  clock.stage("refine");
  say("   Triangulation complete...");

  say("   Grid file opening...");
  if (gridReader.joinable()) {
    gridReader.join();
  } else {
    readGrid(gridFileName, gridRead);
  }
  if (gridRead.extentRead) {
    say("   Loading nodes of grid " + std::to_string(gridRead.dim1) + "x" +
        std::to_string(gridRead.dim2));
  }
  if (gridRead.failure) std::rethrow_exception(gridRead.failure);
  if (gridRead.result.code != kCompleted) return std::move(gridRead.result);
  std::vector<Node>& grid = gridRead.grid;
  clock.stage("read grid");

  interpolate(triangulation, gridRead.dim1, gridRead.dim2, grid, options.helperThreads);
  clock.stage("interpolate");
  RunResult written = writeDestination(dstFileName, grid);
  clock.stage("write");
  return written;
}

}  // namespace

int process(const char* srcFileName, const char* gridFileName, const char* dstFileName,
            const char* eps) {
  return process(srcFileName, gridFileName, dstFileName, eps, RunOptions{});
}

int process(const char* srcFileName, const char* gridFileName, const char* dstFileName,
            const char* eps, const RunOptions& options) {
  const RunResult result = processWithCause(srcFileName, gridFileName, dstFileName, eps, options);
  if (!result.cause.empty()) std::cerr << "meshfill: " << result.cause << std::endl;
  return result.code;
}

RunResult processWithCause(const char* srcFileName, const char* gridFileName,
                           const char* dstFileName, const char* eps, const RunOptions& options) {
  try {
    return runSteps(srcFileName, gridFileName, dstFileName, eps, options);
  } catch (const std::bad_alloc&) {
    // Short enough for the string's own room: telling it needs no memory.
    return RunResult{kOutOfMemory, "out of memory"};
  }
}

}  // namespace meshfill
