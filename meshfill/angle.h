// The turn between two directions, the measure the hull walk uses.
#pragma once

#include "meshfill/node.h"

namespace meshfill {

// The clockwise turn at b from the direction a->b to the direction b->c, in radians from 0 to
// 2 pi: straight on gives 0, a right turn by 90 degrees pi/2, a left turn 3 pi/2, turning back
// pi. Returns 2 pi when a and b, or b and c, are at the same place. Uses x and y only.
double angle(Node a, Node b, Node c);

}  // namespace meshfill
