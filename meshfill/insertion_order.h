// The order in which the construction inserts the points that are not hull corners.
#pragma once

#include <cstdint>
#include <span>

#include "common/large_block.h"
#include "meshfill/stable_store.h"

namespace meshfill {

enum class InsertionOrder {
  // Rounds of doubling size drawn at random with a fixed seed, each round sorted along a
  // space-filling curve: each insertion finds its neighbourhood in the processor's caches, and
  // the random rounds keep the expected work of the flips that of a random order.
  kCurve,
  // The order of older versions: srand(0), then each step swaps a rand() one of the points not
  // yet taken to the front. Slower on large inputs; kept where the order decides the result: a
  // refined triangulation (the refinement splits edges in the order the triangles are stored,
  // which follows the insertion order), and, when asked for, points exactly on one circle.
  kDrawn,
};

// The ids in the srand(0)/rand order. Changes the C library's generator state.
common::LargeVector<NodeId> drawnOrder(std::span<const NodeId> ids);

// The ids in rounds along the curve. Depends only on the ids' order and the nodes' coordinates,
// the same on every machine.
common::LargeVector<NodeId> curveOrder(const NodeStore& nodes, std::span<const NodeId> ids);

// The distance along a Hilbert curve through 8192 x 8192 cells of the cell (i, j), both below
// 8192.
std::uint32_t hilbertIndex(std::uint32_t i, std::uint32_t j);

// The order for a run under the value of MESHFILL_ORDER (null when unset): exactly "rand" gives
// kDrawn and exactly "curve" kCurve; anything else, or none, gives kDrawn when the refinement
// may split edges (its result then depends on the order, and stays that of older versions) and
// kCurve when it cannot.
InsertionOrder insertionOrderFor(const char* orderSetting, bool refinementMaySplit);

// insertionOrderFor the value of MESHFILL_ORDER in this process's environment.
InsertionOrder insertionOrderFromEnvironment(bool refinementMaySplit);

}  // namespace meshfill
