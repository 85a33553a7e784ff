/*
 * Holds the fan's quick inside test to an exact orientation check. For each convex polygon the
 * test builds a fan over the corners, then asks it about those corners, points on the edges and
 * random points in and around the extent. A yes from the fan must be confirmed by strictlyInside;
 * a no is passed over, so the fan may refuse points near the border but may not accept one on it.
 */
#include "meshfill/hull_fan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include "meshfill/testing/exact_check.h"
#include "meshfill/testing/point_sets.h"

namespace meshfill {
namespace {

using testing::exactHull;
using testing::exactOrientation;

// True when p lies strictly inside the convex polygon (counter-clockwise), decided exactly.
bool strictlyInside(const Node& p, const std::vector<Node>& polygon) {
  // Inside means to the left of each edge in turn; the modulo closes the polygon from its last
  // corner to its first.
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    if (exactOrientation(polygon[i], polygon[(i + 1) % polygon.size()], p) <= 0) return false;
  }
  return true;
}

TEST(HullFanTest, CoreSaysInsideOnlyForPointsStrictlyInsideTheHull) {
  std::vector<std::pair<const char*, std::vector<Node>>> cases;
  cases.push_back({"random", exactHull(testing::randomPoints(2000, 7))});
  cases.push_back({"triangle", {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}}});
  // (1, 0) and (1, 2) lie midway along a side, so the two edges that meet there do not turn.
  cases.push_back({"square with corners in line",
                   {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 2, 0}, {1, 2, 0}, {0, 2, 0}}});
  cases.push_back({"far from the origin",
                   exactHull(testing::shiftedRandomPoints(500, 8, 500000.0, 6000000.0, 1000.0))});
  for (const auto& [name, polygon] : cases) {
    std::vector<const Node*> corners;
    for (const Node& corner : polygon) corners.push_back(&corner);
    HullFan fan;
    fan.build(corners);
    ASSERT_TRUE(fan.usable()) << name;
    double xMin = polygon[0].x, xMax = xMin, yMin = polygon[0].y, yMax = yMin;
    for (const Node& corner : polygon) {
      xMin = std::min(xMin, corner.x);
      xMax = std::max(xMax, corner.x);
      yMin = std::min(yMin, corner.y);
      yMax = std::max(yMax, corner.y);
    }
    // Probes over the extent and beyond, the corners and points on the edges.
    std::vector<Node> probes = polygon;
    const std::vector<Node> along = testing::exactPointsOnHullEdges(polygon, 5);
    probes.insert(probes.end(), along.begin(), along.end());
    std::mt19937_64 random(3);
    std::uniform_real_distribution<double> u(-0.2, 1.2);
    // For the triangle, whose extent is 4, factors from -0.2 to 1.2 give x from -0.8 to 4.8.
    for (int i = 0; i < 4000; ++i) {
      probes.push_back(Node{xMin + u(random) * (xMax - xMin), yMin + u(random) * (yMax - yMin), 0});
    }
    int inCore = 0;
    for (const Node& p : probes) {
      if (!fan.insideCore(p)) continue;
      ++inCore;
      EXPECT_TRUE(strictlyInside(p, polygon)) << name << " " << p.x << " " << p.y;
    }
    EXPECT_GT(inCore, 0) << name;  // the core answers at all
  }
}

}  // namespace
}  // namespace meshfill
