// Checks of the invariants every triangulation must keep, for use after construction and after
// refinement.
#pragma once

#include "meshfill/triangulation.h"

namespace meshfill::testing {

// Adds a test failure for each broken invariant:
// - the corners of a triangle are three different nodes;
// - neighbour links are symmetric, and two neighbours share exactly the two corners other than
//   the one opposite their common edge;
// - the absolute areas of the triangles add up to the area of the hull polygon (relative 1e-9);
// - every edge between two triangles is locally Delaunay: the fourth corner is not strictly
//   inside the circle through the other three (ties, and rounding of 1e-9 relative, allowed);
// - every point left in points is at the place of a corner (an exact duplicate).
void expectValidTriangulation(const Triangulation& triangulation);

// Adds a test failure for each triangle that repeats a corner and for each neighbour link that
// is not returned or whose two triangles do not share exactly the corners of the edge.
void expectConsistentLinks(const Triangulation& triangulation);

// Adds a test failure for each triangle that passes cosTest but has an edge longer than eps.
void expectEdgesWithin(const Triangulation& triangulation, double eps);

}  // namespace meshfill::testing
