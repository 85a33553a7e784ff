/*
 * Recomputes areas and circle tests in long double and reports disagreements as test failures.
 * expectValidTriangulation checks the links first, then gathers corners and total area in one pass
 * over the triangles, and last compares these with the leftover points and the hull polygon.
 * expectEdgesWithin is independent of that and measures lengths only.
 */
#include "meshfill/testing/validate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "meshfill/costest.h"

namespace meshfill::testing {

namespace {

using Wide = long double;

// Twice the signed area, positive when a, b, c run counter-clockwise. One operand of each
// difference is widened first, so the subtraction itself is done in long double.
Wide doubledArea(const Node& a, const Node& b, const Node& c) {
  return (Wide{b.x} - a.x) * (Wide{c.y} - a.y) - (Wide{c.x} - a.x) * (Wide{b.y} - a.y);
}

// The corners of t other than corner k, as a set.
std::set<const Node*> edgeOpposite(const Triangle& t, int k) {
  return {t.nodes[(k + 1) % 3], t.nodes[(k + 2) % 3]};
}

// True when q lies strictly inside the circle through a, b, c by more than rounding.
bool strictlyInsideCircle(const Node& a, const Node& b, const Node& c, const Node& q) {
  const Wide orientation = doubledArea(a, b, c);
  // Corners on one line have no circle, so nothing counts as inside.
  if (orientation == 0) return false;
  const Wide adx = Wide{a.x} - q.x, ady = Wide{a.y} - q.y;
  const Wide bdx = Wide{b.x} - q.x, bdy = Wide{b.y} - q.y;
  const Wide cdx = Wide{c.x} - q.x, cdy = Wide{c.y} - q.y;
  const Wide al = adx * adx + ady * ady;
  const Wide bl = bdx * bdx + bdy * bdy;
  const Wide cl = cdx * cdx + cdy * cdy;
  const Wide det =
      al * (bdx * cdy - cdx * bdy) + bl * (cdx * ady - adx * cdy) + cl * (adx * bdy - bdx * ady);
  // The same sum as det with every product taken absolute, so the tolerance grows with the
  // coordinates as the rounding does. For a = (1, 0), b = (0, 1), c = (-1, 0) and q at the origin,
  // det and scale are both 2 and q is inside; q = (0, -1) lies on the circle and gives det 0.
  const Wide scale = al * (std::fabs(bdx * cdy) + std::fabs(cdx * bdy)) +
                     bl * (std::fabs(cdx * ady) + std::fabs(adx * cdy)) +
                     cl * (std::fabs(adx * bdy) + std::fabs(bdx * ady));
  // Clockwise corners reverse the sign of det, and triangles may run either way round.
  const Wide signedDet = orientation > 0 ? det : -det;
  return signedDet > 1e-9L * scale;
}

Wide hullArea(const Triangulation& triangulation) {
  const std::vector<const Node*> cover = triangulation.coverInOrder();
  std::vector<const Node*> hull;
  for (const Node* node : cover) {
    hull.push_back(node);
    // Later corners follow the hull in cover, so the polygon ends with coverStart, which belongs
    // to it.
    if (node == triangulation.coverStart) break;
  }
  // A fan from the first corner, so that coordinates far from the origin lose nothing.
  Wide sum = 0;
  for (std::size_t i = 1; i + 1 < hull.size(); ++i)
    sum += doubledArea(*hull[0], *hull[i], *hull[i + 1]);
  return std::fabs(sum) / 2;
}

void expectLinks(const Triangle& t, std::size_t index) {
  for (int k = 0; k < 3; ++k) {
    const Triangle* other = t.neighbours[k];
    if (other == nullptr) continue;
    const int back = [&] {
      for (int m = 0; m < 3; ++m) {
        if (other->neighbours[m] == &t) return m;
      }
      return -1;
    }();
    // Leaves expectLinks only, so the caller goes on with the next triangle. Without it, back = -1
    // would compare an unrelated edge.
    ASSERT_GE(back, 0) << "triangle " << index << " slot " << k << ": link not returned";
    // Compared as sets, since the two triangles may store the shared corners in either order.
    EXPECT_EQ(edgeOpposite(t, k), edgeOpposite(*other, back))
        << "triangle " << index << " slot " << k << ": neighbours do not share that edge";
  }
}

}  // namespace

void expectConsistentLinks(const Triangulation& triangulation) {
  for (std::size_t index = 0; index < triangulation.triangles.size(); ++index) {
    const Triangle& t = triangulation.triangles[index];
    ASSERT_TRUE(t.nodes[0] != t.nodes[1] && t.nodes[1] != t.nodes[2] && t.nodes[0] != t.nodes[2])
        << "triangle " << index << " repeats a corner";
    expectLinks(t, index);
  }
}

void expectValidTriangulation(const Triangulation& triangulation) {
  // A fatal failure in there ends that function alone; the checks below still run.
  expectConsistentLinks(triangulation);
  Wide area = 0;
  std::set<const Node*> corners;
  for (std::size_t index = 0; index < triangulation.triangles.size(); ++index) {
    const Triangle& t = triangulation.triangles[index];
    corners.insert(t.nodes, t.nodes + 3);
    area += std::fabs(doubledArea(*t.nodes[0], *t.nodes[1], *t.nodes[2])) / 2;
    for (int k = 0; k < 3; ++k) {
      const Triangle* other = t.neighbours[k];
      if (other == nullptr) continue;
      for (const Node* q : other->nodes) {
        // Skips the shared corners, which leaves the one across the edge when the links are sound.
        if (q == t.nodes[0] || q == t.nodes[1] || q == t.nodes[2]) continue;
        EXPECT_FALSE(strictlyInsideCircle(*t.nodes[0], *t.nodes[1], *t.nodes[2], *q))
            << "triangle " << index << ": the corner (" << q->x << ", " << q->y
            << ") of its neighbour lies inside its circle";
      }
    }
  }
  if (!triangulation.triangles.empty()) {
    const Wide hull = hullArea(triangulation);
    // Overlaps make the sum larger than the hull and gaps make it smaller.
    EXPECT_LE(std::fabs(area - hull), 1e-9L * hull)
        << "triangles " << static_cast<double>(area) << " vs hull " << static_cast<double>(hull);
  }
  for (const Node* point : triangulation.pointsInOrder()) {
    const bool duplicate = std::any_of(corners.begin(), corners.end(), [&](const Node* corner) {
      // Compares places, not addresses, because a copy is a node of its own.
      return samePlace(*corner, *point);
    });
    EXPECT_TRUE(duplicate) << "(" << point->x << ", " << point->y
                           << ") is neither a corner nor a copy of one";
  }
}

void expectEdgesWithin(const Triangulation& triangulation, double eps) {
  for (std::size_t index = 0; index < triangulation.triangles.size(); ++index) {
    const Triangle& t = triangulation.triangles[index];
    // Triangles that fail cosTest may keep long edges, so they are passed over.
    if (!cosTest(*t.nodes[0], *t.nodes[1], *t.nodes[2])) continue;
    for (int k = 0; k < 3; ++k) {
      const Node& a = *t.nodes[k];
      const Node& b = *t.nodes[(k + 1) % 3];
      // Edge k here runs from corner k to the next one, unlike neighbours[k], which lies opposite
      // corner k.
      EXPECT_LE(std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y)), eps)
          << "triangle " << index << " edge " << k;
    }
  }
}

}  // namespace meshfill::testing
