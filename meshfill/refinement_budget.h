// How large the refinement of a triangulation to an accuracy eps will grow, judged before it
// starts, so that an eps far below the spacing of the points is refused at once instead of
// running until the memory is gone.
#pragma once

#include <cstdint>

#include "meshfill/triangulation.h"

namespace meshfill {

// The memory a triangle of the refinement takes, with its share of the nodes (about one node
// for two triangles) and of the search cache: 85 to 97 bytes were measured for refinements of
// a few thousand to six million triangles. The lower figure keeps the budget on the safe side.
inline constexpr double kBytesPerTriangle = 80.0;

// The refinement splits the edges of every triangle that passes cosTest until none is longer
// than eps, and an edge just over a limit splits into two just over half of it, so the edges end
// between eps / 2 and eps: the triangles are on average smaller than the equilateral triangle
// of side eps. Refinements of uniform, lattice-like and planar point sets ended with 2.4 to
// 2.9 times as many triangles as that triangle's area fits into theirs; the estimate counts 2.
inline constexpr double kTrianglesPerEquilateral = 2.0;

// Beyond this many triangles (about 90 GB) the node count nears the 32-bit counters of the
// search cache, whatever the memory of the machine.
inline constexpr double kMostTriangles = double{1 << 30};

// The number of triangles the refinement to eps is expected to end with:
//   max(triangles now, kTrianglesPerEquilateral * A / (sqrt(3) / 4 * eps^2)),
// with A the area of the triangles that pass cosTest now. Triangles that fail it (slivers, with
// an angle below about 8 degrees) are split only from a neighbour's side, and a triangulation of
// nothing but slivers (points nearly on one line) is not refined at all, so their area is left
// out; the slivers the refinement itself makes cover a negligible share (under 1 % of the
// triangles in the runs measured). Computed in long double, whose range holds the squares of
// any two doubles, so extreme coordinates and a tiny eps give a large number, never an overflow.
// 0 without triangles. REQUIRES: eps > 0, finite.
double expectedRefinedTriangles(const Triangulation& triangulation, double eps);

// The most triangles a refinement may be expected to make here: the physical memory of the
// machine over kBytesPerTriangle, at most kMostTriangles. A refinement expected to need more
// would end with the memory gone, or with the system's out-of-memory killer.
double refinementBudget();

// True when the refinement of the triangulation to eps is expected to stay within budget
// triangles. Looks at every triangle only when the extent of the hull could hold more than the
// budget, so an ordinary run pays nothing for the check.
bool refinementFits(const Triangulation& triangulation, double eps, double budget);

}  // namespace meshfill
