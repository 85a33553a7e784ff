#include "meshfill/strict_hull.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "meshfill/testing/exact_check.h"
#include "meshfill/testing/point_sets.h"

namespace meshfill {
namespace {

using testing::exactHull;
using testing::exactOrientation;

// A circle of points with coordinates rounded to a few decimals: flat runs at the top, bottom
// and sides, copies, and points a hair inside the hull, as a file printed with few digits has.
std::vector<Node> roundedCircle(int count, double scale, std::uint64_t seed) {
  constexpr double kPi = 3.14159265358979323846;
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> angle(0.0, 2 * kPi);
  std::vector<Node> points;
  for (int i = 0; i < count; ++i) {
    const double a = angle(random);
    points.push_back(Node{std::round((5 + 5 * std::cos(a)) * scale) / scale,
                          std::round((5 + 5 * std::sin(a)) * scale) / scale, 0.0});
  }
  return points;
}

// True when p lies on the closed border of the convex polygon, decided exactly.
bool onBorder(const Node& p, const std::vector<Node>& polygon) {
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const Node& a = polygon[i];
    const Node& b = polygon[(i + 1) % polygon.size()];
    if (exactOrientation(a, b, p) == 0 && std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) &&
        std::min(a.y, b.y) <= p.y && p.y <= std::max(a.y, b.y)) {
      return true;
    }
  }
  return false;
}

TEST(StrictHullTest, GivesTheExactHullAndMeetsEveryOtherPointOnItsBorder) {
  std::vector<std::pair<const char*, std::vector<Node>>> cases;
  cases.push_back({"circle rounded to 3 decimals", roundedCircle(4000, 1e3, 1)});
  cases.push_back({"circle rounded to 1 decimal", roundedCircle(2000, 1e1, 2)});
  // Long runs in line on all four sides, vertical ones included, and a copy of every tenth.
  std::vector<Node> lattice = testing::decimalLattice(1, 10, 30, {});
  for (std::size_t i = 0; i < lattice.size(); i += 10) lattice.push_back(lattice[i]);
  cases.push_back({"lattice with copies", lattice});
  std::vector<Node> edges = testing::randomPoints(300, 3);
  const std::vector<Node> along = testing::exactPointsOnHullEdges(edges, 7);
  edges.insert(edges.end(), along.begin(), along.end());
  const std::vector<Node> corners = exactHull(edges);
  edges.insert(edges.end(), corners.begin(), corners.end());  // a copy of each corner
  cases.push_back({"random with points on the edges and copies of the corners", edges});
  cases.push_back({"lattice turned", testing::rotatedLattice(20, 0.1, 0.3, 1e5, 1e5)});

  for (const auto& [name, points] : cases) {
    NodeStore nodes;
    std::vector<NodeId> ids;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) ids.push_back(nodes.add(points[i]));
    const NodeId extra = nodes.add(points.back());
    const StrictHull hull = strictHull(nodes, ids, extra);
    const auto nodeOf = [&](std::size_t ordinal) -> const Node& {
      return nodes[ordinal < ids.size() ? ids[ordinal] : extra];
    };
    std::vector<Node> expected = exactHull(points);
    std::vector<Node> found;
    for (std::size_t ordinal : hull.corners) found.push_back(nodeOf(ordinal));
    ASSERT_EQ(found.size(), expected.size()) << name;
    // Both counter-clockwise; the exact hull may start at another corner.
    const auto first = std::find_if(expected.begin(), expected.end(),
                                    [&](const Node& e) { return samePlace(e, found.front()); });
    ASSERT_NE(first, expected.end()) << name;
    std::rotate(expected.begin(), first, expected.end());
    for (std::size_t i = 0; i < found.size(); ++i) {
      EXPECT_TRUE(samePlace(found[i], expected[i])) << name << " corner " << i;
    }
    std::vector<bool> named(ids.size() + 1, false);
    for (std::size_t ordinal : hull.corners) named[ordinal] = true;
    for (std::size_t ordinal : hull.straight) named[ordinal] = true;
    for (std::size_t ordinal = 0; ordinal <= ids.size(); ++ordinal) {
      if (onBorder(nodeOf(ordinal), found)) {
        EXPECT_TRUE(named[ordinal]) << name << " " << ordinal;
      }
    }
  }
}

TEST(StrictHullTest, PointsOnOneLineHaveNoHull) {
  NodeStore nodes;
  std::vector<NodeId> ids;
  for (int i = 0; i < 10; ++i) ids.push_back(nodes.add(Node{i * 0.1, i * 0.2, 0.0}));
  const NodeId extra = nodes.add(Node{0.0, 0.0, 0.0});
  EXPECT_TRUE(strictHull(nodes, ids, extra).corners.empty());
}

}  // namespace
}  // namespace meshfill
