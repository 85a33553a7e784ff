#include "meshfill/grid_file.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <utility>

#include "meshfill/grid_blocks.h"
#include "meshfill/helper_thread.h"
#include "meshfill/input_file.h"
#include "meshfill/line_reader.h"
#include "meshfill/progress.h"

namespace meshfill {

namespace {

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

}  // namespace

GridFile::GridFile(const char* path, bool helperThreads, std::uint64_t mostNodesHeld)
    : path_(path),
      mostNodesHeld_(mostNodesHeld),
      reader_(threadIfAny(helperThreads, [this] { read(); })) {}

RunResult GridFile::finish() {
  if (reader_.joinable()) {
    reader_.join();
  } else {
    read();
  }
  if (extentRead_) {
    say("   Loading nodes of grid " + std::to_string(dim1_) + "x" + std::to_string(dim2_));
  }
  if (failure_) std::rethrow_exception(failure_);
  return std::move(result_);
}

void GridFile::read() {
  try {
    File file = openForReading(path_, result_.cause);
    if (file == nullptr) return;
    NumberReader numbers(file.get());
    result_.code = kGridCorrupt;
    const auto readExtent = [&](int& extent, const char* name) {
      const NumberReader::Status status = numbers.nextCount(extent);
      if (status == NumberReader::Status::kNumber) return true;
      result_.cause = status == NumberReader::Status::kEnd
                          ? std::string(path_) + ": ends before " + name
                          : readCause(path_, numbers, status, name);
      return false;
    };
    if (!readExtent(dim1_, "dim1") || !readExtent(dim2_, "dim2")) return;
    extentRead_ = true;
    if (!identify(file.get(), identity_)) {
      result_ = RunResult{kGridCorrupt, systemCause(path_, errno)};
      return;
    }
    result_ = readNodes(numbers, identity_.size);
    // The blocks are read again from the file checked here, even should its name be given to
    // another file (a grid made anew and renamed into place) or removed meanwhile.
    if (result_.code == kCompleted && !blockOffsets_.empty()) checked_ = std::move(file);
  } catch (...) {
    failure_ = std::current_exception();
  }
}

RunResult GridFile::readNodes(NumberReader& numbers, std::uint64_t fileSize) {
  using Status = NumberReader::Status;
  const std::uint64_t total = static_cast<std::uint64_t>(dim1_) * static_cast<std::uint64_t>(dim2_);
  const bool held = total <= mostNodesHeld_;
  if (held) reserveGrid(total, fileSize, nodes_);
  for (std::uint64_t n = 0; n < total; ++n) {
    if (!held && n % kBlockNodes == 0) blockOffsets_.push_back(numbers.offset());
    double x = 0.0, y = 0.0;
    Status status = numbers.next(x);
    if (status == Status::kNumber) status = numbers.next(y);
    if (status != Status::kNumber) {
      return RunResult{kGridCorrupt, status == Status::kEnd ? std::string(path_) + ": ends after " +
                                                                  std::to_string(n) + " of its " +
                                                                  std::to_string(total) + " nodes"
                                                            : readCause(path_, numbers, status)};
    }
    if (held) nodes_.push_back(Node{x, y, 0.0});
  }
  return RunResult{};
}

GridBlocks GridFile::takeBlocks() {
  const std::uint64_t total = static_cast<std::uint64_t>(dim1_) * static_cast<std::uint64_t>(dim2_);
  if (total <= mostNodesHeld_) return GridBlocks::held(std::move(nodes_));
  return GridBlocks::inFile(path_, std::move(checked_), identity_, std::move(blockOffsets_), total);
}

}  // namespace meshfill
