// The nodes of a grid a block at a time: held whole, read again from the grid file, or made
// from a region, so that a large grid need not be held in memory while it is valued.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "meshfill/input_file.h"
#include "meshfill/node.h"
#include "meshfill/product_options.h"
#include "meshfill/run.h"

namespace meshfill {

// The nodes of a block; the last block of a grid may hold fewer. Large enough that a block's
// read and write cost little beside its nodes' searches, small enough that the few blocks in
// flight take a few megabytes.
inline constexpr std::size_t kBlockNodes = std::size_t{1} << 14;

// What a grid file looked like when it was read first; a file that differs later has changed.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modifiedSeconds = 0;
  std::int64_t modifiedNanoseconds = 0;

  bool operator==(const FileIdentity&) const = default;
};

// The identity of an open file; false when it cannot be told.
bool identify(std::FILE* file, FileIdentity& identity);

// The grid's nodes in grid order (a column of dim1 nodes after another), cut into blocks of
// kBlockNodes.
class GridBlocks {
 public:
  // Nodes held whole.
  static GridBlocks held(std::vector<Node> nodes);
  // Nodes in the grid file at path, block b beginning at offsets[b]; the file must still be as
  // identity says. checked, when given, is that file, still open: the blocks are read from it
  // rather than from whatever file the path names by then. path must outlive the object.
  static GridBlocks inFile(const char* path, File checked, const FileIdentity& identity,
                           std::vector<std::uint64_t> offsets, std::uint64_t count);
  // The region's nodes, row after row from north, each row from west.
  static GridBlocks ofRegion(const Region& region);

  // True when the nodes are read from the grid file, and that file is also the one at path
  // (followed through symbolic links): writing there would change the nodes before they are
  // read.
  bool readFrom(const char* path) const;

  // Reads the nodes of a grid file into memory, to be held whole from then on. kGridCorrupt
  // when the file has changed (GridBlockReader).
  RunResult holdWhole();

  std::uint64_t nodeCount() const { return count_; }
  std::size_t blockCount() const {
    return static_cast<std::size_t>((count_ + kBlockNodes - 1) / kBlockNodes);
  }

 private:
  friend class GridBlockReader;
  enum class Kind { kHeld, kFile, kRegion };
  Kind kind_ = Kind::kHeld;
  std::uint64_t count_ = 0;
  std::vector<Node> held_;
  const char* path_ = nullptr;
  File checked_;
  FileIdentity identity_;
  std::vector<std::uint64_t> offsets_;
  Region region_;
};

// Reads the blocks of a grid for one thread; each thread has its own, with its own file.
class GridBlockReader {
 public:
  explicit GridBlockReader(const GridBlocks& blocks) : blocks_(blocks) {}

  // Puts the nodes of block b in nodes, their values 0. kGridCorrupt with its cause when the
  // grid file has changed since it was read first (it no longer opens, is another file, or the
  // block's nodes no longer read).
  RunResult read(std::size_t b, std::vector<Node>& nodes);

 private:
  RunResult readFromFile(std::size_t b, std::size_t count, std::vector<Node>& nodes);
  RunResult changed(const std::string& why) const;

  const GridBlocks& blocks_;
  File file_;
};

}  // namespace meshfill
