/*
 * Hands out a grid's nodes one block at a time, whether they lie in memory, in a file or are
 * computed from a region. A GridBlocks records the source and the node count; a GridBlockReader
 * borrows it, so it must not outlive it, and fills the caller's vector with the block asked for.
 * For a file, the reader opens its own handle, compares the identity taken earlier and seeks to
 * the block's recorded offset. Failures there come back as kGridCorrupt.
 */
#include "meshfill/grid_blocks.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "meshfill/line_reader.h"

namespace meshfill {

bool identify(std::FILE* file, FileIdentity& identity) {
  struct stat status;
  if (::fstat(::fileno(file), &status) != 0) return false;
  // A rewrite in place keeps device and inode, so size and modification time are needed to notice
  // it.
  identity = FileIdentity{status.st_dev, status.st_ino, static_cast<std::uint64_t>(status.st_size),
                          static_cast<std::int64_t>(status.st_mtim.tv_sec),
                          static_cast<std::int64_t>(status.st_mtim.tv_nsec)};
  return true;
}

GridBlocks GridBlocks::held(std::vector<Node> nodes) {
  GridBlocks blocks;
  // Counted before the move, which empties nodes.
  blocks.count_ = nodes.size();
  blocks.held_ = std::move(nodes);
  return blocks;
}

GridBlocks GridBlocks::inFile(const char* path, File checked, const FileIdentity& identity,
                              std::vector<std::uint64_t> offsets, std::uint64_t count) {
  GridBlocks blocks;
  blocks.kind_ = Kind::kFile;
  blocks.count_ = count;
  blocks.path_ = path;
  blocks.checked_ = std::move(checked);
  blocks.identity_ = identity;
  blocks.offsets_ = std::move(offsets);
  return blocks;
}

GridBlocks GridBlocks::ofRegion(const Region& region) {
  GridBlocks blocks;
  blocks.kind_ = Kind::kRegion;
  // Widened before multiplying: 50000 columns by 50000 rows is 2.5 billion nodes, past a 32-bit
  // int.
  blocks.count_ =
      static_cast<std::uint64_t>(region.columns) * static_cast<std::uint64_t>(region.rows);
  blocks.region_ = region;
  return blocks;
}

// Size and time are left out on purpose here: the same file counts even if its contents have
// changed since. A path where nothing exists gives false.
bool GridBlocks::readFrom(const char* path) const {
  struct stat status;
  return kind_ == Kind::kFile && ::stat(path, &status) == 0 && status.st_dev == identity_.device &&
         status.st_ino == identity_.inode;
}

RunResult GridBlocks::holdWhole() {
  std::vector<Node> all;
  all.reserve(static_cast<std::size_t>(count_));
  {
    GridBlockReader reader(*this);
    std::vector<Node> block;
    for (std::size_t b = 0; b < blockCount(); ++b) {
      if (RunResult read = reader.read(b, block); read.code != kCompleted) return read;
      all.insert(all.end(), block.begin(), block.end());
    }
  }
  // The reader works from kind_ and offsets_, so both stay as they were until the last block is
  // in; a failed read leaves the object unchanged.
  held_ = std::move(all);
  kind_ = Kind::kHeld;
  return RunResult{};
}

RunResult GridBlockReader::read(std::size_t b, std::vector<Node>& nodes) {
  // b must be below blockCount(), or the subtraction wraps. With 40000 nodes, block 2 starts at
  // 32768 and holds the remaining 7232.
  const std::uint64_t first = static_cast<std::uint64_t>(b) * kBlockNodes;
  const auto count =
      static_cast<std::size_t>(std::min<std::uint64_t>(kBlockNodes, blocks_.count_ - first));
  nodes.clear();
  switch (blocks_.kind_) {
    case GridBlocks::Kind::kHeld: {
      const auto start = blocks_.held_.begin() + static_cast<std::ptrdiff_t>(first);
      nodes.assign(start, start + static_cast<std::ptrdiff_t>(count));
      return RunResult{};
    }
    case GridBlocks::Kind::kRegion: {
      const Region& region = blocks_.region_;
      const auto columns = static_cast<std::uint64_t>(region.columns);
      for (std::uint64_t i = first; i < first + count; ++i) {
        // With 3 columns, node 4 is column 1 of row 1.
        nodes.push_back(Node{region.x(static_cast<int>(i % columns)),
                             region.y(static_cast<int>(i / columns)), 0.0});
      }
      return RunResult{};
    }
    case GridBlocks::Kind::kFile:
      break;
  }
  return readFromFile(b, count, nodes);
}

RunResult GridBlockReader::readFromFile(std::size_t b, std::size_t count,
                                        std::vector<Node>& nodes) {
  if (file_ == nullptr) {
    std::string cause;
    // Each reader needs a position of its own in the file: it opens the checked file anew
    // through the process's own link to it, where the system has one, else by its name.
    if (blocks_.checked_ != nullptr) {
      // This still reaches the checked file after its name was removed or given to another.
      const std::string own = "/proc/self/fd/" + std::to_string(::fileno(blocks_.checked_.get()));
      file_ = openForReading(own.c_str(), cause);
    }
    if (file_ == nullptr) file_ = openForReading(blocks_.path_, cause);
    if (file_ == nullptr) return changed(cause);
    FileIdentity now;
    // Opening by name may have reached a different file.
    if (!identify(file_.get(), now) || !(now == blocks_.identity_)) {
      return changed("it is not the file it was");
    }
  }
  // Seeking for every block lets them be read in any order.
  if (::fseeko(file_.get(), static_cast<off_t>(blocks_.offsets_[b]), SEEK_SET) != 0) {
    return changed(systemCause(blocks_.path_, errno));
  }
  NumberReader numbers(file_.get());
  for (std::size_t i = 0; i < count; ++i) {
    double x = 0.0, y = 0.0;
    NumberReader::Status status = numbers.next(x);
    if (status == NumberReader::Status::kNumber) status = numbers.next(y);
    if (status != NumberReader::Status::kNumber) {
      // Numbered from 1 across the whole grid: the first node of block 2 is 32769.
      return changed("node " + std::to_string(b * kBlockNodes + i + 1) + " no longer reads");
    }
    nodes.push_back(Node{x, y, 0.0});
  }
  return RunResult{};
}

RunResult GridBlockReader::changed(const std::string& why) const {
  return RunResult{kGridCorrupt,
                   std::string(blocks_.path_) + ": changed since it was first read: " + why};
}

}  // namespace meshfill
