// Valuing the grid's nodes on the triangulated surface, a block at a time, on two cores where
// the run has them, and handing the valued blocks on in the grid's order.
#pragma once

#include <cstddef>
#include <vector>

#include "meshfill/grid_blocks.h"
#include "meshfill/node.h"
#include "meshfill/run.h"
#include "meshfill/triangulation.h"

namespace meshfill {

// A block of valued nodes, and room for what the output makes of it.
struct ValuedBlock {
  std::size_t index = 0;  // of the block in the grid
  std::vector<Node> nodes;
  std::vector<char> text;  // room; the output's own use
  std::size_t textSize = 0;
};

// What becomes of the valued blocks.
class ValuedBlocks {
 public:
  virtual ~ValuedBlocks() = default;
  // Readies a valued block for delivery (formats its text, say). Called on either thread, for
  // different blocks at the same time, so it must touch nothing shared.
  virtual void prepare(ValuedBlock& block) const = 0;
  // Takes the prepared blocks one after another in the grid's order, on the run's thread.
  virtual void deliver(ValuedBlock& block) = 0;
};

// Sets the value (z) of each of the dim1 x dim2 nodes of blocks (a column of dim1 nodes after
// another) to the surface's value at the node, and hands them to output, printing
// "   Interpolation:" and then a progress line for each whole percent of the columns done.
// With helperThreads a second thread values blocks too; the values, the order of the blocks
// handed on and the progress lines are those of one thread doing all. kGridCorrupt with the
// cause when a block of the grid file no longer reads (GridBlockReader); the blocks after it
// are not handed on.
RunResult interpolate(Triangulation& triangulation, int dim1, int dim2, const GridBlocks& blocks,
                      ValuedBlocks& output, bool helperThreads);

}  // namespace meshfill
