// The shape test that keeps thin triangles out of refinement and of the surface normals.
#pragma once

#include "meshfill/node.h"

namespace meshfill {

// True when no two corners of the triangle a b c are at the same place and each of its angles
// has a cosine of at most 0.99 (about 8.11 degrees or more). Uses x and y only.
bool cosTest(Node a, Node b, Node c);

}  // namespace meshfill
