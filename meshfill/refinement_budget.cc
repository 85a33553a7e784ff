#include "meshfill/refinement_budget.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "meshfill/costest.h"

namespace meshfill {

namespace {

using Wide = long double;

// The product of two differences of doubles (below 2^2050 in size) over the square of the
// smallest double (2^-2148) stays finite, and that square does not vanish.
static_assert(std::numeric_limits<Wide>::max_exponent > 2050 + 2148 + 8);
static_assert(std::numeric_limits<Wide>::min_exponent < -2148 - 64);

// Where the system does not tell its memory.
constexpr double kFallbackMemoryBytes = 4.0 * (1 << 30);

// Triangles of side eps in the area, times kTrianglesPerEquilateral.
Wide trianglesInArea(Wide area, double eps) {
  const Wide e = eps;
  return kTrianglesPerEquilateral * area / (std::sqrt(Wide{3}) / 4 * e * e);
}

// Twice the area of the triangle, without overflow or underflow of the differences.
Wide doubleArea(const Triangle& t) {
  const Node& a = *t.nodes[0];
  const Node& b = *t.nodes[1];
  const Node& c = *t.nodes[2];
  const Wide ux = Wide{b.x} - a.x, uy = Wide{b.y} - a.y;
  const Wide wx = Wide{c.x} - a.x, wy = Wide{c.y} - a.y;
  return std::fabs(ux * wy - uy * wx);
}

}  // namespace

double expectedRefinedTriangles(const Triangulation& triangulation, double eps) {
  Wide refinedArea = 0;
  for (std::size_t index = 0; index < triangulation.triangles.size(); ++index) {
    const Triangle& t = triangulation.triangles[index];
    if (cosTest(*t.nodes[0], *t.nodes[1], *t.nodes[2])) refinedArea += doubleArea(t) / 2;
  }
  const Wide expected =
      std::max(trianglesInArea(refinedArea, eps), Wide(triangulation.triangles.size()));
  constexpr double kLargest = std::numeric_limits<double>::max();
  return expected > kLargest ? std::numeric_limits<double>::infinity()
                             : static_cast<double>(expected);
}

double refinementBudget() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  const double memory =
      pages > 0 && pageSize > 0 ? double(pages) * double(pageSize) : kFallbackMemoryBytes;
  return std::min(memory / kBytesPerTriangle, kMostTriangles);
}

bool refinementFits(const Triangulation& triangulation, double eps, double budget) {
  // The hull, and so every triangle, lies within the extent.
  const Wide extentArea = (Wide{triangulation.xMax} - triangulation.xMin) *
                          (Wide{triangulation.yMax} - triangulation.yMin);
  const Wide most =
      std::max(trianglesInArea(extentArea, eps), Wide(triangulation.triangles.size()));
  if (most <= budget) return true;
  return expectedRefinedTriangles(triangulation, eps) <= budget;
}

}  // namespace meshfill
