#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "meshfill/predicates.h"
#include "meshfill/testing/point_sets.h"
#include "meshfill/testing/validate.h"
#include "meshfill/triangulation.h"

namespace meshfill {
namespace {

using testing::addAll;
using testing::randomPoints;

Triangulation* built(Triangulation& triangulation, const std::vector<Node>& points) {
  addAll(triangulation, points);
  triangulation.build();
  return &triangulation;
}

TEST(PointInTriangleTest, InsideOnEdgeAtCornerOrOutside) {
  Node a{0, 0, 0}, b{4, 0, 0}, c{0, 4, 0};
  const Triangle counterClockwise{{&a, &b, &c}, {nullptr, nullptr, nullptr}, 0};
  const Triangle clockwise{{&a, &c, &b}, {nullptr, nullptr, nullptr}, 0};
  Triangulation triangulation;
  struct Case {
    const char* name;
    Node p;
    int expected;
  };
  const Case kCases[] = {
      {"inside", {1, 1, 0}, kDone},
      {"on the slanted edge", {2, 2, 0}, kDone},
      {"on the bottom edge", {3, 0, 0}, kDone},
      {"at a corner", {4, 0, 9}, kOnCorner},
      {"outside the box", {5, 1, 0}, kNothing},
      {"in the box, past the slanted edge", {3, 3, 0}, kNothing},
      {"on the line of an edge, outside", {0, 5, 0}, kNothing},
  };
  for (const Case& row : kCases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(triangulation.pointInTriangle(row.p, counterClockwise), row.expected);
    EXPECT_EQ(triangulation.pointInTriangle(row.p, clockwise), row.expected);
  }
}

TEST(PointInCoverTest, HullBoundaryCountsAsInside) {
  Triangulation triangulation;
  EXPECT_FALSE(triangulation.pointInCover(Node{0, 0, 0}));  // no hull yet
  built(triangulation, {{0, -1, 0}, {-1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 0}});
  struct Case {
    const char* name;
    Node p;
    bool expected;
  };
  const Case kCases[] = {
      {"centre", {0, 0, 0}, true},
      {"inside", {0.25, -0.5, 0}, true},
      {"the start corner", {0, -1, 0}, true},
      {"another corner", {-1, 0, 0}, true},
      {"on a hull edge", {0.5, 0.5, 0}, true},
      {"just outside an edge", {0.5, 0.5000001, 0}, false},
      {"on the line of an edge, outside", {2, -1, 0}, false},
      {"far away", {10, 10, 0}, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(triangulation.pointInCover(c.p), c.expected);
  }
}

TEST(PointInCoverTest, QuickTestAgreesWithTheFullPassNearAndOnTheBorder) {
  // Many corners on a circle and a lattice polygon with corners in line; the queries sit on
  // corners, on edges, a hair inside and outside them, and spread over and around the hull.
  constexpr double kPi = 3.14159265358979323846;
  std::vector<std::vector<Node>> shapes(2);
  for (int i = 0; i < 2000; ++i) {
    const double a = 2 * kPi * i / 2000;
    shapes[0].push_back(Node{3 + 2 * std::cos(a), -1 + 2 * std::sin(a), 0});
  }
  for (int i = 0; i <= 10; ++i) {
    for (int j = 0; j <= 10; ++j) shapes[1].push_back(Node{i * 0.5, j * 0.5, 0});
  }
  for (const std::vector<Node>& points : shapes) {
    Triangulation triangulation;
    built(triangulation, points);
    ASSERT_TRUE(triangulation.coverFan.usable());
    std::vector<Node> queries;
    const std::vector<const Node*> corners = triangulation.coverInOrder();
    for (std::size_t i = 0; i + 1 < corners.size(); ++i) {
      const Node& a = *corners[i];
      const Node& b = *corners[i + 1];
      for (double t : {0.0, 0.5, 1e-12, 1 - 1e-12}) {
        const Node on{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), 0};
        for (double d : {0.0, 1e-15, -1e-15, 1e-9, -1e-9}) {
          queries.push_back(Node{on.x + d * (b.y - a.y), on.y - d * (b.x - a.x), 0});
        }
      }
    }
    for (int i = -20; i <= 40; ++i) {
      for (int j = -40; j <= 40; ++j) queries.push_back(Node{i * 0.17, j * 0.13, 0});
    }
    std::vector<bool> quick;
    for (const Node& q : queries) quick.push_back(triangulation.pointInCover(q));
    triangulation.coverFan = HullFan{};  // back to the full pass
    for (std::size_t k = 0; k < queries.size(); ++k) {
      EXPECT_EQ(quick[k], triangulation.pointInCover(queries[k]))
          << queries[k].x << " " << queries[k].y;
    }
  }
}

// The code a scan over all triangles gives.
int scanAll(const Triangulation& triangulation, const Node& p) {
  for (std::size_t t = 0; t < triangulation.triangles.size(); ++t) {
    const int r = triangulation.pointInTriangle(p, triangulation.triangles[t]);
    if (r != kNothing) return r;
  }
  return kNothing;
}

TEST(SearchTest, HintsNeverChangeTheAnswer) {
  Triangulation triangulation;
  std::vector<Node> points = randomPoints(400, 7);
  built(triangulation, points);
  // Probes: the source points themselves, points between them and points outside the hull.
  std::vector<Node> probes = points;
  for (const Node& p : randomPoints(400, 8, 120.0)) probes.push_back(Node{p.x - 10, p.y - 10, 0});
  auto expectSameAnswers = [&](const char* cacheState) {
    SCOPED_TRACE(cacheState);
    for (const Node& p : probes) {
      Triangle* t = nullptr;
      const int r = triangulation.searchTriangleForPoint(p, t);
      ASSERT_EQ(r, scanAll(triangulation, p)) << p.x << " " << p.y;
      if (r != kNothing) {
        EXPECT_EQ(triangulation.pointInTriangle(p, *t), r);
      }
    }
  };
  expectSameAnswers("as built");
  std::fill(triangulation.cache.cells.begin(), triangulation.cache.cells.end(), nullptr);
  expectSameAnswers("emptied");
  std::fill(triangulation.cache.cells.begin(), triangulation.cache.cells.end(),
            &triangulation.triangles[0]);
  expectSameAnswers("every cell points at the first triangle");
}

TEST(SearchTest, FirstSearchAfterTheMarkWrapsFindsEveryTriangle) {
  Triangulation triangulation;
  built(triangulation, randomPoints(100, 3));
  triangulation.currentMarket = UINT64_MAX - 1;
  std::fill(triangulation.cache.cells.begin(), triangulation.cache.cells.end(),
            &triangulation.triangles[0]);
  // Points outside the hull stop the walk at the hull and are searched breadth-first, each
  // with a new mark: the second one wraps it around.
  for (const Node& p : {Node{-1e6, -1e6, 0}, Node{1e6, 1e6, 0}}) {
    Triangle* outside = nullptr;
    EXPECT_EQ(triangulation.searchTriangleForPoint(p, outside), kNothing);
  }
  for (const Node& p : randomPoints(20, 4)) {
    Triangle* t = nullptr;
    EXPECT_EQ(triangulation.searchTriangleForPoint(p, t), scanAll(triangulation, p));
  }
  EXPECT_LT(triangulation.currentMarket, 100u);
}

TEST(ValueOfNodeTest, NodeOnASharedEdgeHasOneValueWhicheverTriangleIsFound) {
  // Corners on a lattice with duplicates, so the midpoints of the edges are exact and lie on
  // edges shared by two triangles. Other hints make the search meet the other triangle of the
  // edge first; the value must agree to 1e-12 relative.
  std::vector<Node> points;
  for (int i = 0; i <= 8; ++i) {
    for (int j = 0; j <= 8; ++j) {
      points.push_back(Node{2.0 * i, 2.0 * j, 50 + 3 * std::sin(i * 0.7) * std::cos(j * 0.4)});
    }
  }
  points.push_back(points[10]);
  Triangulation triangulation;
  built(triangulation, points);
  std::vector<Node> midpoints;
  for (std::size_t t = 0; t < triangulation.triangles.size(); ++t) {
    const Triangle& triangle = triangulation.triangles[t];
    for (int k = 0; k < 3; ++k) {
      const Node& a = *triangle.nodes[k];
      const Node& b = *triangle.nodes[(k + 1) % 3];
      midpoints.push_back(Node{(a.x + b.x) / 2, (a.y + b.y) / 2, 0});
    }
  }
  std::vector<double> asBuilt;
  for (const Node& p : midpoints) asBuilt.push_back(triangulation.valueOfNode(p));
  const std::size_t count = triangulation.triangles.size();
  for (Triangle* hint : {&triangulation.triangles[0], &triangulation.triangles[count / 2],
                         &triangulation.triangles[count - 1]}) {
    std::fill(triangulation.cache.cells.begin(), triangulation.cache.cells.end(), hint);
    for (std::size_t n = 0; n < midpoints.size(); ++n) {
      SCOPED_TRACE(::testing::Message() << midpoints[n].x << "," << midpoints[n].y);
      EXPECT_NEAR(triangulation.valueOfNode(midpoints[n]), asBuilt[n],
                  1e-12 * std::abs(asBuilt[n]));
    }
  }
}

// 300 random points among a lattice of 11 x 11 (grid nodes then lie on shared edges and at
// corners), with values i * j % modulus at the lattice points.
std::vector<Node> latticeAmongRandomPoints(std::uint64_t seed, int modulus) {
  std::vector<Node> points = randomPoints(300, seed);
  for (int i = 0; i <= 10; ++i) {
    for (int j = 0; j <= 10; ++j) {
      points.push_back(Node{i * 10.0, j * 10.0, double(i * j % modulus)});
    }
  }
  return points;
}

// Calls visit for the nodes of a grid in rows over that hull and beyond it.
template <typename Visit>
void forEachGridNode(Visit visit) {
  for (int row = -3; row <= 43; ++row) {
    for (int column = -3; column <= 43; ++column) visit(Node{column * 2.5, row * 2.5, 0});
  }
}

TEST(ValueOfNodeTest, SearchStartingFromTheNodeBeforeGivesTheSameValues) {
  // A search may start from any triangle of the node before.
  Triangulation triangulation;
  built(triangulation, latticeAmongRandomPoints(4, 5));
  Triangle* near = nullptr;
  forEachGridNode([&](const Node& node) {
    const double fresh = triangulation.valueOfNode(node);
    EXPECT_EQ(triangulation.valueOfNode(node, near), fresh) << node.x << " " << node.y;
  });
}

TEST(ValueOfNodeTest, WithoutMarksGivesTheSameValueOrLeavesTheNodeAlone) {
  // Grid nodes on the lattice's edges need the searches that mark triangles; the others must get
  // the value valueOfNode gives, bit for bit, and leave near at their triangle.
  Triangulation triangulation;
  built(triangulation, latticeAmongRandomPoints(5, 7));
  const Triangulation& reader = triangulation;
  Triangle* near = nullptr;
  int valued = 0, left = 0;
  forEachGridNode([&](const Node& node) {
    Triangle* const before = near;
    double value = -1.0;
    if (reader.valueOfNodeWithoutMarks(node, near, value)) {
      ++valued;
      EXPECT_EQ(value, triangulation.valueOfNode(node)) << node.x << " " << node.y;
      if (near != before) {  // a node outside the hull leaves near where it was
        EXPECT_NE(triangulation.pointInTriangle(node, *near), kNothing);
      }
    } else {
      ++left;
      EXPECT_EQ(near, before);
      EXPECT_EQ(value, -1.0);
    }
  });
  EXPECT_GT(valued, 1000);
  EXPECT_GT(left, 50);  // the lattice's edges
}

TEST(ValueOfNodeTest, CornersGiveTheirOwnValueAndOutsideGivesZero) {
  Triangulation triangulation;
  built(triangulation, {{0, 0, 10}, {4, 0, 20}, {0, 4, 30}, {1, 1, 40}});
  EXPECT_EQ(triangulation.valueOfNode(Node{4, 0, 0}), 20);
  EXPECT_EQ(triangulation.valueOfNode(Node{1, 1, 0}), 40);
  EXPECT_EQ(triangulation.valueOfNode(Node{3, 3, 0}), 0);  // rejected by the cover test
  EXPECT_EQ(triangulation.valueOfNode(Node{-1, -1, 0}), 0);
}

// Regression: the value used to weigh each corner by its own distance, so a node next to a
// corner did not get that corner's value and the surface jumped at every corner.
TEST(ValueOfNodeTest, SurfaceIsContinuousAtCorners) {
  Triangulation triangulation;
  built(triangulation, {{0, 0, 0}, {1, 0, 0}, {0, 1, 1}});
  EXPECT_NEAR(triangulation.valueOfNode(Node{0, 1 - 1e-9, 0}), 1.0, 1e-8);
  EXPECT_NEAR(triangulation.valueOfNode(Node{1e-9, 1e-9, 0}), 0.0, 1e-8);
  EXPECT_NEAR(triangulation.valueOfNode(Node{0.25, 0.25, 0}), 0.25, 1e-15);
}

TEST(ValueOfNodeTest, LinearDataIsReproducedInsideTheHull) {
  for (const std::uint64_t seed : {11u, 12u, 13u}) {
    SCOPED_TRACE(seed);
    std::vector<Node> points = randomPoints(300, seed);
    testing::setPlane(points, 0.75, -2.5, 40.0);
    Triangulation triangulation;
    built(triangulation, points);
    for (const Node& p : randomPoints(1000, seed + 100)) {
      if (!triangulation.pointInCover(p)) continue;
      const double expected = 0.75 * p.x - 2.5 * p.y + 40.0;
      EXPECT_NEAR(triangulation.valueOfNode(p), expected, 1e-9 * 250);
    }
  }
}

TEST(ValueOfNodeTest, PointOnAHullEdgeSplitsIt) {
  // (2, 2) lies on the hull edge (4, 0)-(0, 4). Inserted as inside a triangle, it would leave
  // (4, 0), (2, 2), (0, 4) with zero area and nothing across it to flip it with; it splits the
  // edge instead, and every triangle has area.
  Triangulation triangulation;
  built(triangulation, {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {2, 2, 8}});
  EXPECT_EQ(triangulation.triangles.size(), 2u);
  for (std::size_t t = 0; t < triangulation.triangles.size(); ++t) {
    const Triangle& tri = triangulation.triangles[t];
    EXPECT_NE(orientationSign(*tri.nodes[0], *tri.nodes[1], *tri.nodes[2]), 0);
  }
  testing::expectValidTriangulation(triangulation);
  EXPECT_EQ(triangulation.valueOfNode(Node{3, 1, 0}), 4);
  EXPECT_EQ(triangulation.valueOfNode(Node{1, 3, 0}), 4);
  EXPECT_EQ(triangulation.valueOfNode(Node{2, 2, 0}), 8);
  EXPECT_EQ(triangulation.valueOfNode(Node{1, 1, 0}), 4);
}

// Regression: a point inserted exactly on an inner edge left a triangle of zero area, and the
// triangle across the edge still spanned all of it, so on that side the surface ignored the
// point's value and jumped along the edge.
TEST(ValueOfNodeTest, PointOnAnInnerEdgeShapesBothSides) {
  Triangulation triangulation;
  built(triangulation, {{0, -1, 0}, {-1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 8}});
  EXPECT_EQ(triangulation.triangles.size(), 4u);
  for (std::size_t t = 0; t < triangulation.triangles.size(); ++t) {
    const Triangle& tri = triangulation.triangles[t];
    EXPECT_TRUE(tri.nodes[0]->z == 8 || tri.nodes[1]->z == 8 || tri.nodes[2]->z == 8);
  }
  EXPECT_EQ(triangulation.valueOfNode(Node{0, -0.5, 0}), 4);
  EXPECT_EQ(triangulation.valueOfNode(Node{0, 0.5, 0}), 4);
  EXPECT_EQ(triangulation.valueOfNode(Node{0.25, -0.25, 0}), 4);
  testing::expectValidTriangulation(triangulation);
}

TEST(ValueOfNodeTest, NoAreaGivesZeroEverywhere) {
  const std::vector<Node> probes = {{0, 0, 0}, {1, 1, 0}, {1.5, 1.5, 0}, {5, -2, 0}};
  const std::vector<std::vector<Node>> kSets = {
      {{1, 1, 5}},
      {{0, 0, 5}, {2, 2, 6}},
      {{0, 0, 5}, {2, 2, 6}, {1, 1, 7}, {3, 3, 8}},
  };
  for (const std::vector<Node>& set : kSets) {
    SCOPED_TRACE(set.size());
    Triangulation triangulation;
    built(triangulation, set);
    triangulation.increaseOfDetail(0.1);
    for (const Node& p : probes) EXPECT_EQ(triangulation.valueOfNode(p), 0);
  }
}

// Regression: a copy of the lowest point tied with it when the hull closed, became a hull
// corner and led the walk into the inside, so part of the hull was reported outside.
TEST(ValueOfNodeTest, CopyOfTheLowestPointLeavesTheHullConvex) {
  std::vector<Node> points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}, {0.5, 0.5, 0}};
  testing::setPlane(points, 1, 2, 3);
  Triangulation triangulation;
  built(triangulation, points);
  EXPECT_EQ(triangulation.coverInOrder().size(), 5u);
  EXPECT_EQ(triangulation.pointsInOrder().size(), 1u);
  EXPECT_NEAR(triangulation.valueOfNode(Node{0.75, 0.5, 0}), 0.75 + 1 + 3, 1e-12);
  EXPECT_NEAR(triangulation.valueOfNode(Node{0.25, 0.1, 0}), 0.25 + 0.2 + 3, 1e-12);
  testing::expectValidTriangulation(triangulation);
}

}  // namespace
}  // namespace meshfill
