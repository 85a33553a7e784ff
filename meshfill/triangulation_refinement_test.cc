#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "meshfill/costest.h"
#include "meshfill/testing/point_sets.h"
#include "meshfill/testing/validate.h"
#include "meshfill/triangulation.h"

namespace meshfill {
namespace {

using testing::addAll;
using testing::expectEdgesWithin;
using testing::expectValidTriangulation;
using testing::randomPoints;
using testing::setPlane;

TEST(RefinementLimitsTest, StepDownByATenthOfTheLongestEdgeToEps) {
  EXPECT_EQ(refinementLimits(10, 5), (std::vector<double>{9, 8, 7, 6, 5}));
  EXPECT_EQ(refinementLimits(10, 9), (std::vector<double>{9}));
  EXPECT_EQ(refinementLimits(10, 9.5), (std::vector<double>{9.5}));
  EXPECT_EQ(refinementLimits(10, 0.5), (std::vector<double>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0.5}));
  // A subnormal longest edge: the step rounds to 0, and the limit still reaches eps.
  EXPECT_EQ(refinementLimits(0x1p-1072, 0x1p-1074), (std::vector<double>{0x1p-1074}));
}

TEST(CubicSplitTest, InflectionInTheMiddleEightyPercentOrElseTheMidpoint) {
  struct Case {
    const char* name;
    double l, dz, sp, sq;
    double s, z;
  };
  const Case kCases[] = {
      // h(s) = s + 9 s^2 - 10 s^3, inflection at 0.3.
      {"inflection at 0.3 L", 1, 0, 1, -11, 0.3, 0.3 + 9 * 0.09 - 10 * 0.027},
      {"the same on an edge of 4", 4, 0, 1, -11, 1.2, 1.2 + 2.25 * 1.44 - 0.625 * 1.728},
      // 2 sp + sq = 0.15 (sp + sq): the inflection lies at 0.05 L.
      {"inflection at 0.05 L", 1, 0, 0.85, -1.85, 0.5, 0.85 * 0.5 + 0.15 * 0.25 - 1.0 * 0.125},
      {"straight line", 2, 1, 0.5, 0.5, 1, 0.5},
      {"parabola, no inflection", 1, 0, 1, -1, 0.5, 0.25},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const CubicSplit split = cubicSplit(0, c.l, c.dz, c.sp, c.sq);
    EXPECT_NEAR(split.s, c.s, 1e-12);
    EXPECT_NEAR(split.z, c.z, 1e-12);
  }
}

TEST(IncreaseOfDetailTest, NothingChangesWhenEpsCoversTheLongestEdge) {
  Triangulation triangulation;
  addAll(triangulation, {{0, 0, 1}, {8, 0, 2}, {0, 6, 3}, {2, 2, 4}});
  triangulation.build();
  const std::size_t triangles = triangulation.triangles.size();
  const std::size_t nodes = triangulation.coverInOrder().size();
  triangulation.increaseOfDetail(10);
  triangulation.increaseOfDetail(1e300);
  EXPECT_EQ(triangulation.triangles.size(), triangles);
  EXPECT_EQ(triangulation.coverInOrder().size(), nodes);

  // The longest edge spans the extent's diagonal: a hair below it, the edge is split.
  Triangulation below;
  addAll(below, {{0, 0, 1}, {8, 0, 2}, {0, 6, 3}});
  below.build();
  below.increaseOfDetail(10 * (1 - 1e-12));
  EXPECT_GT(below.triangles.size(), 1u);
}

TEST(IncreaseOfDetailTest, HalfTheLongestEdgeSplitsEveryUsableEdgeDownToEps) {
  std::vector<Node> points = {{0, 0, 0}, {8, 0, 0}, {0, 6, 0}};
  setPlane(points, 1, 1, 0);
  Triangulation triangulation;
  addAll(triangulation, points);
  triangulation.build();
  triangulation.increaseOfDetail(5);
  EXPECT_GT(triangulation.triangles.size(), 1u);
  expectEdgesWithin(triangulation, 5);
  expectValidTriangulation(triangulation);
}

TEST(IncreaseOfDetailTest, SplitHullEdgeKeepsTheHullAndAppendsTheNode) {
  std::vector<Node> points = {{0, 0, 0}, {8, 0, 0}, {0, 6, 0}};
  setPlane(points, 2, -1, 5);
  Triangulation triangulation;
  addAll(triangulation, points);
  triangulation.build();
  const std::vector<const Node*> hull = triangulation.coverInOrder();
  triangulation.increaseOfDetail(9);  // one pass at 9: only the edge of length 10 is split
  const std::vector<const Node*> cover = triangulation.coverInOrder();
  ASSERT_EQ(cover.size(), 4u);
  EXPECT_EQ(std::vector<const Node*>(cover.begin(), cover.begin() + 3), hull);
  EXPECT_EQ(cover[2], triangulation.coverStart);
  const Node& n = *cover[3];
  EXPECT_NEAR(n.x / 8 + n.y / 6, 1.0, 1e-15);  // on the edge (8, 0)-(0, 6)
  EXPECT_GT(n.x, 0.8);
  EXPECT_LT(n.x, 7.2);
  EXPECT_NEAR(n.z, 2 * n.x - n.y + 5, 1e-12);
  EXPECT_EQ(triangulation.triangles.size(), 2u);
  expectValidTriangulation(triangulation);
}

// Regression: when every triangle around an end of the edge is too thin to have a normal, the
// slope there was 0 / 0 and the new node got no value.
// The refinement as first written: every pass looks at every triangle, the ones it appends
// included. increaseOfDetail skips the triangles that cannot be split; what it splits, and so
// the whole refined triangulation, must be the same.
void refineEveryTriangleInEveryPass(Triangulation& t, double eps) {
  const auto length = [&](const Triangle& tr, int i, int j) {
    const double dx = tr.nodes[i]->x - tr.nodes[j]->x, dy = tr.nodes[i]->y - tr.nodes[j]->y;
    return std::sqrt(dx * dx + dy * dy);
  };
  double lmax = 0.0;
  for (std::size_t i = 0; i < t.triangles.size(); ++i) {
    for (int k = 0; k < 3; ++k) lmax = std::max(lmax, length(t.triangles[i], k, (k + 1) % 3));
  }
  if (lmax <= eps) return;
  for (const double limit : refinementLimits(lmax, eps)) {
    for (std::size_t index = 0; index < t.triangles.size(); ++index) {
      Triangle* tr = &t.triangles[index];
      int split = kDone;
      while (split == kDone && cosTest(*tr->nodes[0], *tr->nodes[1], *tr->nodes[2])) {
        split = kNothing;
        for (int k = 0; k < 3 && split == kNothing; ++k) {
          if (length(*tr, k, (k + 1) % 3) > limit) {
            split = t.divisionSideOfTriangle(tr, k, (k + 1) % 3, (k + 2) % 3);
            break;
          }
        }
      }
    }
  }
}

TEST(IncreaseOfDetailTest, SkippingTrianglesThatCannotBeSplitChangesNothing) {
  // Dense points with a few far ones: only the long edges out to them are split, most
  // triangles are skipped. Uniform sparse points: every triangle is split.
  std::vector<Node> clustered = randomPoints(3000, 11, 10.0);
  for (const Node& far : {Node{60, 5, 0}, Node{-40, 30, 0}, Node{5, -70, 0}, Node{45, 45, 0}}) {
    clustered.push_back(far);
  }
  struct Case {
    const char* name;
    std::vector<Node> points;
    double eps;
  };
  const Case kCases[] = {
      {"few triangles to split", clustered, 3.0},
      {"every triangle to split", randomPoints(200, 12), 2.0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<Node> points = c.points;
    for (Node& p : points) p.z = std::sin(p.x / 7.0) * std::cos(p.y / 11.0) * 50.0;
    Triangulation skipping, everyTriangle;
    addAll(skipping, points);
    addAll(everyTriangle, points);
    skipping.build();
    everyTriangle.build();
    const std::size_t built = skipping.triangles.size();
    skipping.increaseOfDetail(c.eps);
    refineEveryTriangleInEveryPass(everyTriangle, c.eps);
    ASSERT_GT(skipping.triangles.size(), built);
    ASSERT_EQ(skipping.triangles.size(), everyTriangle.triangles.size());
    for (std::size_t i = 0; i < skipping.triangles.size(); ++i) {
      for (int k = 0; k < 3; ++k) {
        const Node& a = *skipping.triangles[i].nodes[k];
        const Node& b = *everyTriangle.triangles[i].nodes[k];
        ASSERT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z) << "triangle " << i;
      }
    }
  }
}

TEST(NewNodeCalculationTest, ThinNeighbourhoodUsesTheSlopeOfTheEdge) {
  Triangulation triangulation;
  addAll(triangulation, {{0, 0, 0}, {100, 0, 10}, {50, 1, 0}});
  triangulation.build();
  ASSERT_EQ(triangulation.triangles.size(), 1u);
  const Triangle& t = triangulation.triangles[0];
  const int i = findCorner(t, testing::cornerAt(triangulation, 0, 0));
  const int j = findCorner(t, testing::cornerAt(triangulation, 100, 0));
  const Node n = triangulation.newNodeCalculation(t, i, j, thirdIndex(i, j));
  EXPECT_EQ(n.y, 0);
  EXPECT_GT(n.x, 10);
  EXPECT_LT(n.x, 90);
  EXPECT_NEAR(n.z, n.x / 10, 1e-12);
}

TEST(IncreaseOfDetailTest, RandomSetsStayValidAndPlanarDataStaysOnThePlane) {
  for (const std::uint64_t seed : {21u, 22u, 23u}) {
    SCOPED_TRACE(seed);
    std::vector<Node> points = randomPoints(200, seed);
    setPlane(points, -1.25, 0.5, 7.0);
    Triangulation triangulation;
    addAll(triangulation, points);
    triangulation.build();
    const std::size_t before = triangulation.triangles.size();
    triangulation.increaseOfDetail(4.0);
    EXPECT_GT(triangulation.triangles.size(), 2 * before);
    // No edge-length check here: a flip late in the last pass may still lengthen an edge of a
    // triangle the pass has already left behind.
    expectValidTriangulation(triangulation);
    // Values up to about 130: 1e-9 relative.
    constexpr double kTolerance = 130e-9;
    for (const Node* node : triangulation.coverInOrder()) {
      EXPECT_NEAR(node->z, -1.25 * node->x + 0.5 * node->y + 7.0, kTolerance);
    }
    for (const Node& p : randomPoints(1000, seed + 100)) {
      if (!triangulation.pointInCover(p)) continue;
      EXPECT_NEAR(triangulation.valueOfNode(p), -1.25 * p.x + 0.5 * p.y + 7.0, kTolerance);
    }
  }
}

TEST(IncreaseOfDetailTest, CurvedDataRefinesToAValidTriangulation) {
  for (const std::uint64_t seed : {31u, 32u}) {
    SCOPED_TRACE(seed);
    std::vector<Node> points = randomPoints(150, seed);
    for (Node& p : points) p.z = std::sin(p.x / 10) * std::cos(p.y / 15) * 50;
    Triangulation triangulation;
    addAll(triangulation, points);
    triangulation.build();
    triangulation.increaseOfDetail(3.0);
    expectValidTriangulation(triangulation);
    // Every source point keeps its value.
    for (const Node& p : points) EXPECT_EQ(triangulation.valueOfNode(p), p.z);
  }
}

// Regression: far from the origin the circle test was mostly rounding; on the nearly cocircular
// corners that splitting gives, it contradicted itself and the flips went round for ever. Decided
// exactly, the refined triangulation is Delaunay there too.
TEST(IncreaseOfDetailTest, RefinementFarFromTheOriginEnds) {
  std::vector<Node> points = {{1e6, 5e6, 0}, {1e6 + 10, 5e6, 1}, {1e6, 5e6 + 10, 2}};
  Triangulation triangulation;
  addAll(triangulation, points);
  triangulation.build();
  triangulation.increaseOfDetail(0.3);
  EXPECT_GT(triangulation.triangles.size(), 1000u);
  expectValidTriangulation(triangulation);
}

// Regression: where an edge spans only a few units of the last place of its coordinates, the
// node of a split rounded onto an end of the edge, the edge stayed as long, and it was split
// for ever. Such edges are now left as they are. (The nodes of other splits still round off
// their edges, so the triangles no longer add up to the hull exactly.)
TEST(IncreaseOfDetailTest, EdgesAtTheResolutionOfTheCoordinatesAreLeft) {
  // At 1e15 the coordinates go in steps of 0.125.
  Triangulation triangulation;
  addAll(triangulation, {{1e15, 0, 0}, {1e15 + 0.25, 0, 1}, {1e15, 1, 2}});
  triangulation.build();
  triangulation.increaseOfDetail(0.01);
  EXPECT_LT(triangulation.triangles.size(), 1000u);
  testing::expectConsistentLinks(triangulation);
}

// Regression: points of a millimetre grid in projected coordinates; a split put a node exactly
// in line with two others, the side tests rounded the wrong way, and a flip made an edge that
// already existed, so that neighbour links no longer matched the corners.
TEST(IncreaseOfDetailTest, GridInProjectedCoordinatesKeepsItsLinks) {
  const int kCells[][3] = {{6, 2, 8},  {4, 5, 50}, {1, 3, 20}, {4, 2, 69}, {0, 4, 13}, {5, 0, 29},
                           {5, 3, 48}, {3, 3, 81}, {2, 3, 85}, {4, 6, 7},  {4, 1, 15}, {1, 0, 23},
                           {2, 5, 73}, {4, 0, 67}, {4, 3, 98}, {0, 1, 15}};
  Triangulation triangulation;
  for (const auto& cell : kCells) {
    triangulation.addPoint(1e6 + cell[0] * 1e-3, 5e6 + cell[1] * 1e-3, cell[2]);
  }
  triangulation.build();
  triangulation.increaseOfDetail(1e-3);
  testing::expectConsistentLinks(triangulation);
}

}  // namespace
}  // namespace meshfill
