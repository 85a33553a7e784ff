// The convex hull of a set of points by the monotone chain, and the points it met in line, among
// which are all that lie on the hull's border without being its corners.
#pragma once

#include <cstddef>
#include <span>

#include "common/large_block.h"
#include "meshfill/stable_store.h"

namespace meshfill {

struct StrictHull {
  // The corners counter-clockwise from the lowest of the leftmost, without points in line, as
  // ordinals (see strictHull); empty when the hull has no area.
  common::LargeVector<std::size_t> corners;
  // The ordinals of the points the chain dropped at a turn that was exactly straight, some more
  // than once. Every point on the border that is not a corner is among them, and so is every
  // copy of a corner but one.
  common::LargeVector<std::size_t> straight;
};

// The hull of the ids and of extra, decided exactly. A point is named by its ordinal: its index
// in ids, or ids.size() for extra. The coordinates are first copied beside the ordinals, so that
// the sort and the chain read them in a row rather than all over the nodes.
StrictHull strictHull(const NodeStore& nodes, std::span<const NodeId> ids, NodeId extra);

}  // namespace meshfill
