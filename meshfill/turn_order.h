// The hull walk's order of candidates: by the clockwise turn the walk makes at its newest corner
// to head for them, compared exactly.
#pragma once

#include "meshfill/node.h"
#include "meshfill/predicates.h"

namespace meshfill {

// The walk stands at f, having arrived from the corner before it (or, at the start, heading in
// the -x direction). The turn to a point e is the clockwise angle from the direction of arrival
// to the direction f->e, in [0, 2 pi): 0 straight on, pi straight back. A point at the place of
// f has no direction and counts as a full turn (2 pi), more than any other.
//
// Comparing the turns needs no angle: the turns below pi (e to the right of the line of arrival
// or straight ahead) come before the others, and within each half the turn to b exceeds the
// turn to a exactly when b lies to the right of the direction f->a. Both are exact signs, so
// points that lie on one line with f, however their coordinates round, tie, and points a hair
// off it do not.
class TurnOrder {
 public:
  // from: the corner the walk came from, or null at the start.
  TurnOrder(const Node& f, const Node* from) : f_(f), from_(from) {}

  // The sign of turn(a) - turn(b). fullA / fullB: count the point as a full turn whatever its
  // place (the start, before the walk may close the hull).
  int compare(const Node& a, bool fullA, const Node& b, bool fullB) const {
    fullA = fullA || samePlace(a, f_);
    fullB = fullB || samePlace(b, f_);
    if (fullA || fullB) return fullA == fullB ? 0 : (fullA ? 1 : -1);
    const int halfA = half(a), halfB = half(b);
    if (halfA != halfB) return halfA < halfB ? -1 : 1;
    return orientationSign(f_, a, b);
  }

  // True when the turn to e is less than a quarter turn.
  bool belowQuarterTurn(const Node& e) const {
    return !samePlace(e, f_) && half(e) == 0 && dotSign(e) > 0;
  }

 private:
  // The sign of the cross product of the direction of arrival and f->e: negative to the right.
  int crossSign(const Node& e) const {
    if (from_ == nullptr) return e.y < f_.y ? 1 : (e.y > f_.y ? -1 : 0);  // arrival (-1, 0)
    return orientationSign(*from_, f_, e);
  }
  // The sign of the dot product of the direction of arrival and f->e: positive ahead.
  int dotSign(const Node& e) const {
    if (from_ == nullptr) return e.x < f_.x ? 1 : (e.x > f_.x ? -1 : 0);
    return productSumSign(f_.x, from_->x, e.x, f_.x, f_.y, from_->y, e.y, f_.y);
  }
  // 0 for turns in [0, pi), 1 for [pi, 2 pi).
  int half(const Node& e) const {
    const int cross = crossSign(e);
    if (cross != 0) return cross < 0 ? 0 : 1;
    return dotSign(e) > 0 ? 0 : 1;
  }

  const Node& f_;
  const Node* from_;
};

}  // namespace meshfill
