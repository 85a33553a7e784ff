// Where a point lies against a directed segment: the test behind the hull, the search and the
// edge flips.
#pragma once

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
// product in plain doubles (no tolerance). Uses x and y only.
int pointClassify(Node p, Node a, Node b);

}  // namespace meshfill
