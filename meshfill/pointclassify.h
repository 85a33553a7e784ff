// Where a point lies against a directed segment: the test behind the hull, the search and the
// edge flips.
#pragma once

#include <cmath>

#include "meshfill/node.h"

namespace meshfill {

enum PointPosition : int {
  kLeft = 0,     // strictly left of the line a->b
  kRight = 1,    // strictly right of it
  kBetween = 2,  // on the segment, both ends included
  kBehind = 3,   // on the line, before a
  kBeyond = 4,   // on the line, past b
};

// The position of p against the directed segment a->b, from the exact sign of the cross
// product in plain doubles (no tolerance). Uses x and y only. Inline: every flip and every
// search step asks it several times.
inline int pointClassify(const Node& p, const Node& a, const Node& b) {
  const double abx = b.x - a.x, aby = b.y - a.y;
  const double apx = p.x - a.x, apy = p.y - a.y;
  const double cross = abx * apy - apx * aby;
  if (cross > 0.0) return kLeft;
  if (cross < 0.0) return kRight;
  if (abx * apx < 0.0 || aby * apy < 0.0) return kBehind;
  // The lengths themselves are compared, not their squares, so that rounding decides as the
  // distances do.
  if (std::sqrt(apx * apx + apy * apy) > std::sqrt(abx * abx + aby * aby)) return kBeyond;
  return kBetween;
}

}  // namespace meshfill
