// Where a point lies against a directed segment: the test behind the hull, the search and the
// edge flips.
#pragma once

#include "meshfill/node.h"
#include "meshfill/predicates.h"

namespace meshfill {

enum PointPosition : int {
  kLeft = 0,     // strictly left of the line a->b
  kRight = 1,    // strictly right of it
  kBetween = 2,  // on the segment, both ends included
  kBehind = 3,   // on the line, before a
  kBeyond = 4,   // on the line, past b
};

// The position of p against the directed segment a->b, decided exactly (no tolerance): the side
// from the exact orientation, and along a line by comparing coordinates, which is exact too.
// Uses x and y only. Inline: every flip and every search step asks it several times.
inline int pointClassify(const Node& p, const Node& a, const Node& b) {
  const int side = orientationSign(a, b, p);
  if (side > 0) return kLeft;
  if (side < 0) return kRight;
  // p lies on the line through a and b. Behind a: on the other side of a than b along an axis.
  if ((b.x > a.x && p.x < a.x) || (b.x < a.x && p.x > a.x) || (b.y > a.y && p.y < a.y) ||
      (b.y < a.y && p.y > a.y)) {
    return kBehind;
  }
  if (samePlace(a, b)) return samePlace(p, a) ? kBetween : kBeyond;
  // Beyond b: past b along an axis on which the segment has length.
  if ((b.x > a.x && p.x > b.x) || (b.x < a.x && p.x < b.x) || (b.y > a.y && p.y > b.y) ||
      (b.y < a.y && p.y < b.y)) {
    return kBeyond;
  }
  return kBetween;
}

}  // namespace meshfill
