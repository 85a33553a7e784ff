// A guide for the hull walk: the convex hull of the walk's candidates computed by sorting, and
// the candidates grouped by the hull edge in front of them. At a hull corner the walk then
// needs to weigh only the candidates near the edge that leaves it, instead of every point.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "common/large_block.h"
#include "meshfill/hull_fan.h"
#include "meshfill/stable_store.h"

namespace meshfill {

class HullWalkGuide {
 public:
  // candidates: the ids the walk may take, in the order of points; hull: the corners of the
  // hull of the candidates and the walk's first corner, counter-clockwise, as strictHull gives
  // them. Unusable (every step then weighs all candidates) when the hull has no area or its
  // corners do not make a clean fan.
  HullWalkGuide(const NodeStore& nodes, std::span<const NodeId> candidates,
                std::vector<NodeId> hull);

  bool usable() const { return fan_.usable(); }

  // The candidates that can win the walk's step from the point id (a corner of the guide's hull
  // or a point near its border), in the order of points: those in front of the hull edge the
  // walk leaves along, of the edge behind it, and of the edges ahead while the border runs on
  // almost straight, and one more. REQUIRES: usable().
  const std::vector<NodeId>& near(const NodeStore& nodes, NodeId id);

 private:
  bool isCorner(NodeId id) const;

  std::vector<NodeId> hull_;                      // counter-clockwise
  common::LargeVector<std::size_t> cornerIndex_;  // by id: index in hull, or npos
  // By hull edge: the ordinals of the candidates in front of edge i are
  // inFront_[inFrontStart_[i]] up to inFront_[inFrontStart_[i + 1]], increasing.
  std::vector<std::size_t> inFront_;
  std::vector<std::size_t> inFrontStart_;
  std::vector<NodeId> ordered_;             // candidates by ordinal (their order in points)
  std::vector<std::size_t> ordinalBuffer_;  // reused by every step
  std::vector<NodeId> nearBuffer_;
  std::vector<std::size_t> edgeBuffer_;
  HullFan fan_;
};

}  // namespace meshfill
