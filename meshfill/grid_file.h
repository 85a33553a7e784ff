// Reading the grid file, beside the triangulation's build where the run has a second core.
#pragma once

#include <cstdint>
#include <exception>
#include <thread>
#include <vector>

#include "meshfill/grid_blocks.h"
#include "meshfill/line_reader.h"
#include "meshfill/node.h"
#include "meshfill/run.h"

namespace meshfill {

// The grid does not depend on the triangulation: it is read on a helper thread while the
// triangulation is built, silently, and its line and its outcome are given out by finish(),
// when the run comes to the grid, as if it were read only then. Where no thread can be
// started, finish() reads it after all.
//
// The file holds dim1 and dim2, then an x and a y for each of the dim1 x dim2 nodes; after the
// last node it is not read on.
//
// A small grid is held whole. A larger one is only checked: what is kept is where each block
// of kBlockNodes nodes begins in the file, and the interpolation reads the blocks again as it
// comes to them (GridBlocks), so that the grid costs no memory beside the triangulation.
class GridFile {
 public:
  // Starts the read; path must outlive the object. Grids of up to mostNodesHeld nodes are held
  // whole.
  GridFile(const char* path, bool helperThreads, std::uint64_t mostNodesHeld);
  GridFile(const GridFile&) = delete;
  GridFile& operator=(const GridFile&) = delete;

  // Completes the read and prints "Loading nodes of grid dim1xdim2" once the extent is read.
  // kGridOpenError or kGridCorrupt with their cause when the read failed; memory running out
  // during the read is raised here, as std::bad_alloc.
  RunResult finish();

  // After finish: the extent, and the nodes in file order (the first index varying fastest),
  // their values 0; the nodes held are moved out.
  int dim1() const { return dim1_; }
  int dim2() const { return dim2_; }
  GridBlocks takeBlocks();

 private:
  // The whole read, without a word on the console; any failure is kept for finish().
  void read();
  RunResult readNodes(NumberReader& numbers, std::uint64_t fileSize);

  const char* path_;
  const std::uint64_t mostNodesHeld_;
  RunResult result_{kGridOpenError, ""};
  bool extentRead_ = false;
  int dim1_ = 0;
  int dim2_ = 0;
  std::vector<Node> nodes_;                  // when held whole
  std::vector<std::uint64_t> blockOffsets_;  // else where each block begins
  FileIdentity identity_;
  File checked_;  // the file the nodes were checked in, kept when they are not held
  std::exception_ptr failure_;
  std::jthread reader_;  // last, so that it is joined before the members it fills go
};

}  // namespace meshfill
