// The hull polygon as a fan of wedges around a point inside it, so that the hull edge in front
// of a point is found by a binary search over the corners' directions instead of a pass over
// all of them. Used to answer the cover test and the hull walk quickly where the answer is clear
// beyond rounding; the callers fall back to the full pass everywhere else.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "common/large_block.h"
#include "meshfill/node.h"

namespace meshfill {

class HullFan {
 public:
  // corners: counter-clockwise, the polygon closing from the last back to the first. The fan is
  // usable only when no corner turns clearly right (the polygon is convex up to rounding) and
  // the corners' directions from their mean increase once round.
  void build(std::span<const Node* const> corners);
  bool usable() const { return !corners_.empty(); }
  std::size_t size() const { return corners_.size(); }

  // The wedge whose directions from the centre hold the point: edge i runs from corner i to
  // corner i + 1 (the corners in the order given, counted from the first one).
  std::size_t wedgeOf(double x, double y) const;

  // +1 when p is left of the edge from corner i to corner i + 1 (inside) by more than any
  // rounding of the side test, -1 when it is as clearly right of it, 0 otherwise.
  int clearSide(const Node& p, std::size_t i) const;

  // True when p lies strictly inside the polygon of the corners that reach farthest in eight
  // directions, decided exactly; p then lies inside the hull. On a hull of many corners most
  // points inside are told so here, from a few corners that stay in the caches, before a search
  // through all of them.
  bool insideCore(const Node& p) const;

 private:
  void buildCore();

  common::LargeVector<Node> corners_;  // copies: a test reads neighbouring corners from one place
  common::LargeVector<double>
      directions_;  // of corners[(rotation + k) % n] from the centre, increasing
  std::size_t rotation_ = 0;
  double centreX_ = 0.0, centreY_ = 0.0;
  std::vector<Node> core_;  // counter-clockwise and convex, or empty
};

// +1 when p is left of the line a->b by more than the rounding of the cross product could make
// up, -1 when as clearly right, 0 when too close to tell.
int clearSideOfLine(const Node& p, const Node& a, const Node& b);

}  // namespace meshfill
