#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "meshfill/testing/point_sets.h"
#include "meshfill/testing/validate.h"
#include "meshfill/triangulation.h"

namespace meshfill {
namespace {

using testing::addAll;
using testing::expectValidTriangulation;
using testing::randomPoints;

using Place = std::pair<double, double>;

std::vector<Place> places(const std::vector<const Node*>& nodes) {
  std::vector<Place> result;
  for (const Node* node : nodes) result.emplace_back(node->x, node->y);
  return result;
}

// The sets of corner places of all triangles, each sorted, in list order.
std::vector<std::vector<Place>> trianglePlaces(const Triangulation& triangulation) {
  std::vector<std::vector<Place>> result;
  for (std::size_t t = 0; t < triangulation.triangles.size(); ++t) {
    std::vector<Place> corners;
    for (const Node* node : triangulation.triangles[t].nodes)
      corners.emplace_back(node->x, node->y);
    std::sort(corners.begin(), corners.end());
    result.push_back(corners);
  }
  return result;
}

bool hasEdge(const Triangulation& triangulation, Place a, Place b) {
  for (const std::vector<Place>& corners : trianglePlaces(triangulation)) {
    const bool hasA = std::find(corners.begin(), corners.end(), a) != corners.end();
    const bool hasB = std::find(corners.begin(), corners.end(), b) != corners.end();
    if (hasA && hasB) return true;
  }
  return false;
}

TEST(BuildTest, DiamondHullIsWalkedFromTheLowestPointAndTheCentreInserted) {
  Triangulation triangulation;
  addAll(triangulation, {{0, -1, 1}, {-1, 0, 2}, {0, 1, 3}, {1, 0, 4}, {0, 0, 5}});
  ASSERT_EQ(triangulation.buildCover(), kDone);
  EXPECT_EQ(places(triangulation.coverInOrder()),
            (std::vector<Place>{{1, 0}, {0, 1}, {-1, 0}, {0, -1}}));
  EXPECT_EQ(places(triangulation.pointsInOrder()), (std::vector<Place>{{0, 0}}));
  ASSERT_NE(triangulation.coverStart, nullptr);
  EXPECT_EQ(triangulation.coverStart->y, -1);
  EXPECT_EQ(triangulation.xMin, -1);
  EXPECT_EQ(triangulation.xMax, 1);
  EXPECT_EQ(triangulation.zMin, 1);
  EXPECT_EQ(triangulation.zMax, 4);

  EXPECT_EQ(triangulation.addTrianglesByCover(), kDone);
  EXPECT_EQ(triangulation.triangles.size(), 2u);
  EXPECT_EQ(triangulation.addRemainingTriangles(), kDone);
  EXPECT_TRUE(triangulation.pointsInOrder().empty());
  EXPECT_EQ(places(triangulation.coverInOrder()),
            (std::vector<Place>{{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {0, 0}}));
  EXPECT_EQ(triangulation.triangles.size(), 4u);
  expectValidTriangulation(triangulation);
}

TEST(BuildTest, CocircularSquareKeepsTheFanDiagonal) {
  Triangulation triangulation;
  addAll(triangulation, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  triangulation.build();
  EXPECT_EQ(places(triangulation.coverInOrder()),
            (std::vector<Place>{{1, 0}, {1, 1}, {0, 1}, {0, 0}}));
  EXPECT_EQ(trianglePlaces(triangulation),
            (std::vector<std::vector<Place>>{{{0, 1}, {1, 0}, {1, 1}}, {{0, 0}, {0, 1}, {1, 0}}}));
}

TEST(BuildTest, FanDiagonalOutsideTheEmptyCircleIsFlipped) {
  // The fan from (3, 0) draws the long diagonal; (0, -1) lies inside the circle through
  // (3, 0), (0, 1) and (-3, 0), so it becomes (0, 1)-(0, -1).
  Triangulation triangulation;
  addAll(triangulation, {{0, -1, 0}, {3, 0, 0}, {0, 1, 0}, {-3, 0, 0}});
  triangulation.build();
  EXPECT_TRUE(hasEdge(triangulation, {0, 1}, {0, -1}));
  EXPECT_FALSE(hasEdge(triangulation, {3, 0}, {-3, 0}));
  expectValidTriangulation(triangulation);
}

TEST(BuildTest, DuplicatesStayInPoints) {
  // The lowest point comes twice: its later copy becomes the start and the earlier stays
  // behind. Of two copies of a hull corner the later is taken; of two copies of an inner point
  // the one drawn first is inserted.
  Triangulation triangulation;
  addAll(triangulation,
         {{5, 0, 1}, {10, 10, 2}, {0, 10, 3}, {5, 5, 4}, {5, 0, 5}, {10, 10, 6}, {5, 5, 7}});
  triangulation.build();
  std::vector<double> hull;
  for (const Node* node : triangulation.coverInOrder()) hull.push_back(node->z);
  EXPECT_EQ(hull.size(), 4u);
  EXPECT_EQ(std::vector<double>(hull.begin(), hull.begin() + 3), (std::vector<double>{6, 3, 5}));
  ASSERT_NE(triangulation.coverStart, nullptr);
  EXPECT_EQ(triangulation.coverStart->z, 5);
  std::vector<double> left;
  for (const Node* node : triangulation.pointsInOrder()) left.push_back(node->z);
  ASSERT_EQ(left.size(), 3u);
  EXPECT_EQ(left[0], 1);
  EXPECT_EQ(left[1], 2);
  EXPECT_EQ(left[2] + hull[3], 4 + 7);
  EXPECT_EQ(triangulation.triangles.size(), 3u);
  expectValidTriangulation(triangulation);
}

// Regression: with the start in the middle of the bottom row, the walk came back along that
// row, went on past the start to the points of the row it had passed at first, and from there
// into the inside; most of the hull then counted as outside. And with hull corners on one line,
// a point on one of their edges, in line with another, counted as outside.
TEST(BuildTest, StartInTheMiddleOfTheBottomRow) {
  std::vector<Node> points = {{3, 0, 0}, {1, 0, 0}, {0, 0, 0}, {2, 0, 0},
                              {4, 0, 0}, {5, 0, 0}, {2, 3, 0}, {0, 0, 0}};
  testing::setPlane(points, 2, 3, 1);
  Triangulation triangulation;
  addAll(triangulation, points);
  ASSERT_EQ(triangulation.buildCover(), kDone);
  EXPECT_EQ(places(triangulation.coverInOrder()),
            (std::vector<Place>{{4, 0}, {5, 0}, {2, 3}, {0, 0}, {3, 0}}));
  EXPECT_EQ(places(triangulation.pointsInOrder()),
            (std::vector<Place>{{1, 0}, {0, 0}, {2, 0}}));  // the copy of (0, 0) was taken
  triangulation.addTrianglesByCover();
  triangulation.addRemainingTriangles();
  EXPECT_EQ(places(triangulation.pointsInOrder()), (std::vector<Place>{{0, 0}}));
  expectValidTriangulation(triangulation);
  EXPECT_TRUE(triangulation.pointInCover(Node{2, 1, 0}));
  EXPECT_NEAR(triangulation.valueOfNode(Node{2, 1, 0}), 4 + 3 + 1, 1e-12);
  EXPECT_NEAR(triangulation.valueOfNode(Node{1.5, 0, 0}), 3 + 1, 1e-12);
}

TEST(BuildTest, TooFewOrNoAreaLeavesNothingUsable) {
  {
    SCOPED_TRACE("two points");
    Triangulation triangulation;
    addAll(triangulation, {{0, 0, 1}, {1, 1, 2}});
    EXPECT_EQ(triangulation.buildCover(), kNothing);
    EXPECT_EQ(triangulation.build(), kNothing);
    EXPECT_EQ(triangulation.pointsInOrder().size(), 2u);
    EXPECT_EQ(triangulation.coverStart, nullptr);
    EXPECT_TRUE(triangulation.triangles.empty());
  }
  {
    SCOPED_TRACE("three points");
    Triangulation triangulation;
    addAll(triangulation, {{0, 0, 1}, {4, 0, 2}, {0, 4, 3}});
    EXPECT_EQ(triangulation.build(), kNothing);  // nothing left to insert
    EXPECT_EQ(triangulation.triangles.size(), 1u);
    expectValidTriangulation(triangulation);
  }
  {
    SCOPED_TRACE("all on one line");
    Triangulation triangulation;
    addAll(triangulation, {{0, 0, 1}, {2, 2, 2}, {1, 1, 3}, {3, 3, 4}});
    triangulation.build();
    EXPECT_TRUE(triangulation.pointsInOrder().empty());
    EXPECT_EQ(triangulation.coverInOrder().size(), 4u);
    EXPECT_EQ(triangulation.triangles.size(), 2u);  // of zero area
  }
}

TEST(BuildTest, RandomPointSetsGiveValidDelaunayTriangulations) {
  for (const std::uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
    SCOPED_TRACE(seed);
    Triangulation triangulation;
    addAll(triangulation, randomPoints(300, seed));
    triangulation.build();
    EXPECT_TRUE(triangulation.pointsInOrder().empty());
    EXPECT_EQ(triangulation.coverInOrder().size(), 300u);
    expectValidTriangulation(triangulation);
  }
}

TEST(BuildTest, LatticeWithCollinearAndCocircularPointsIsValid) {
  // Every point lies on lines and circles through others, and many land exactly on edges.
  std::vector<Node> lattice;
  for (int i = 0; i < 12; ++i) {
    for (int j = 0; j < 9; ++j) lattice.push_back(Node{i * 0.5, j * 0.25, double(i * j)});
  }
  Triangulation triangulation;
  addAll(triangulation, lattice);
  triangulation.build();
  EXPECT_TRUE(triangulation.pointsInOrder().empty());
  expectValidTriangulation(triangulation);
  // The border is a hull of many corners on four lines; every point, on it or inside, keeps its
  // value.
  for (const Node& p : lattice) EXPECT_EQ(triangulation.valueOfNode(p), p.z) << p.x << " " << p.y;
}

// The room reserved for the triangles after the hull walk is never too little: exactly enough
// for points in general position, more where copies stay out.
TEST(BuildTest, MostTrianglesAfterTheHullWalkBoundsTheBuild) {
  std::vector<Node> circle;
  for (int k = 0; k < 300; ++k) {
    circle.push_back(Node{std::cos(k * 0.0209), std::sin(k * 0.0209), 0});
  }
  std::vector<Node> withCopies = randomPoints(400, 9);
  for (int k = 0; k < 50; ++k) withCopies.push_back(withCopies[static_cast<std::size_t>(k * 7)]);
  struct Case {
    const char* name;
    std::vector<Node> points;
    bool exact;
  };
  const Case kCases[] = {{"random", randomPoints(2000, 8), true},
                         {"circle", circle, true},
                         {"random with copies", withCopies, false},
                         {"two points", {{0, 0, 0}, {1, 1, 0}}, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Triangulation triangulation;
    addAll(triangulation, c.points);
    (void)triangulation.buildCover();
    const std::size_t most = triangulation.mostTriangles();
    (void)triangulation.addTrianglesByCover();
    (void)triangulation.addRemainingTriangles();
    EXPECT_LE(triangulation.triangles.size(), most);
    if (c.exact) {
      EXPECT_EQ(triangulation.triangles.size(), most);
    }
  }
}

TEST(BuildTest, SameInputGivesTheSameTriangulation) {
  const std::vector<Node> points = randomPoints(200, 9);
  Triangulation first, second;
  addAll(first, points);
  addAll(second, points);
  first.build();
  std::rand();  // the insertion order does not depend on the generator's earlier state
  second.build();
  EXPECT_EQ(trianglePlaces(first), trianglePlaces(second));
  EXPECT_EQ(places(first.coverInOrder()), places(second.coverInOrder()));
}

TEST(BuildTest, PointsOnEdgesGoWhereverTheSearchHintsPoint) {
  // A point inserted exactly on an edge may go to either triangle, and on cocircular points that
  // choice decides later diagonals. It must not depend on where the search started: a cache sized
  // beforehand for a tiny corner of the plane (init keeps the first sizing) sends every search
  // from elsewhere, and the triangles must still come out the same, in the same order.
  for (int copies : {1, 2}) {
    std::vector<Node> lattice;
    for (int i = 0; i < 30; ++i) {
      for (int j = 0; j < 30; ++j) lattice.push_back(Node{i * 3.0, j * 3.0, double(i * j % 7)});
    }
    if (copies == 2) lattice.insert(lattice.end(), lattice.begin(), lattice.begin() + 200);
    Triangulation usual, misled;
    addAll(usual, lattice);
    addAll(misled, lattice);
    usual.build();
    ASSERT_EQ(misled.cache.init(4, 80.0, 81.0, 0.0, 1.0), 0);
    misled.build();
    expectValidTriangulation(misled);
    EXPECT_EQ(trianglePlaces(usual), trianglePlaces(misled)) << copies;
  }
}

TEST(BuildTest, EveryPointOnTheHullBorderShapesTheSurfaceAlongIt) {
  // Points on a hull edge are inserted after the hull is triangulated; each leaves a triangle of
  // zero area along the border, which also holds the later points between its ends. A point
  // given to such a triangle would be a corner of no triangle with area, and the surface along
  // the border would pass it by.
  std::vector<Node> points;
  for (int x = 0; x <= 20; ++x) points.push_back(Node{double(x), 0.0, double(x * x)});
  for (const Node& corner : {Node{0, 20, 0}, Node{20, 20, 0}, Node{7, 9, 0}, Node{13, 5, 0}}) {
    points.push_back(corner);
  }
  Triangulation triangulation;
  addAll(triangulation, points);
  triangulation.build();
  expectValidTriangulation(triangulation);
  for (int x = 0; x < 20; ++x) {
    const double between = (x * x + (x + 1) * (x + 1)) / 2.0;
    EXPECT_NEAR(triangulation.valueOfNode(Node{x + 0.5, 0.0, 0}), between, 1e-9) << x;
  }
}

// The hull corners in cover order with their values (which of two copies became the corner).
std::vector<std::vector<double>> hullWithValues(const std::vector<Node>& points,
                                                std::size_t guideFrom) {
  Triangulation triangulation;
  triangulation.walkGuideFrom = guideFrom;
  addAll(triangulation, points);
  triangulation.buildCover();
  std::vector<std::vector<double>> result;
  for (const Node* node : triangulation.coverInOrder())
    result.push_back({node->x, node->y, node->z});
  return result;
}

TEST(BuildTest, GuidedHullWalkTakesTheSameCornersAsTheFullWalk) {
  constexpr double kPi = 3.14159265358979323846;
  std::mt19937_64 random(5);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<std::pair<const char*, std::vector<Node>>> cases;
  std::vector<Node> circle;  // every point a corner, some angles very close together
  for (int i = 0; i < 3000; ++i) {
    const double a = i < 20 ? 1.0 + i * 1e-9 : 2 * kPi * unit(random);
    circle.push_back(Node{500 + 500 * std::cos(a), 500 + 500 * std::sin(a), double(i)});
  }
  cases.push_back({"circle", circle});
  std::vector<Node> withInside = circle;
  for (int i = 0; i < 3000; ++i) {
    withInside.push_back(Node{250 + 500 * unit(random), 250 + 500 * unit(random), 0});
  }
  withInside.push_back(circle[7]);  // a copy of a corner, with its own value
  withInside.back().z = -1;
  cases.push_back({"circle with inside points and a copy", withInside});
  std::vector<Node> polygon;  // corners of a regular polygon and points along its edges
  for (int k = 0; k < 200; ++k) {
    const double a = 2 * kPi * k / 200, b = 2 * kPi * (k + 1) / 200;
    for (int j = 0; j < 5; ++j) {
      const double t = j / 5.0;
      polygon.push_back(Node{(1 - t) * std::cos(a) + t * std::cos(b),
                             (1 - t) * std::sin(a) + t * std::sin(b), double(k)});
    }
  }
  cases.push_back({"polygon with points on its edges", polygon});
  std::vector<Node> square;  // a lattice: long runs of points in line on the border
  for (int i = 0; i < 40; ++i) {
    for (int j = 0; j < 40; ++j) square.push_back(Node{i * 0.1, j * 0.1, double(i + j)});
  }
  cases.push_back({"lattice", square});
  std::vector<Node> uniform;
  for (int i = 0; i < 20000; ++i) uniform.push_back(Node{unit(random), unit(random), double(i)});
  cases.push_back({"uniform", uniform});
  // Printed with few digits: runs of points in line at the top, bottom and sides, copies, and
  // points a hair inside the hull.
  std::vector<Node> rounded;
  for (int i = 0; i < 3000; ++i) {
    const double a = 2 * kPi * unit(random);
    rounded.push_back(Node{std::round(5000 + 5000 * std::cos(a)) / 10,
                           std::round(5000 + 5000 * std::sin(a)) / 10, double(i)});
  }
  cases.push_back({"circle printed with few digits", rounded});
  // The first of the lowest points lies inside the bottom row, and a later copy of it starts
  // the walk.
  std::vector<Node> bottomRow;
  for (int i = 0; i < 1000; ++i) {
    const double a = kPi * unit(random);
    bottomRow.push_back(Node{0.5 + 0.5 * std::cos(a), 0.6 + 0.5 * std::sin(a), double(i)});
  }
  for (double x : {0.5, 0.2, 0.9, 0.0, 1.0, 0.7}) bottomRow.push_back(Node{x, 0.0, x});
  bottomRow.push_back(Node{0.5, 0.0, -1.0});
  cases.push_back({"start inside the bottom row, with a copy", bottomRow});
  for (const auto& [name, points] : cases) {
    EXPECT_EQ(hullWithValues(points, 64), hullWithValues(points, SIZE_MAX)) << name;
  }
}

TEST(MarketTest, WrapAroundClearsEveryMark) {
  Triangulation triangulation;
  addAll(triangulation, {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {1, 1, 0}});
  triangulation.build();
  triangulation.currentMarket = std::numeric_limits<std::uint64_t>::max();
  for (std::size_t t = 0; t < triangulation.triangles.size(); ++t) {
    triangulation.triangles[t].market = 1;
  }
  triangulation.updateCurrentMarket();
  EXPECT_EQ(triangulation.currentMarket, 1u);
  for (std::size_t t = 0; t < triangulation.triangles.size(); ++t) {
    EXPECT_EQ(triangulation.triangles[t].market, 0u);
  }
}

}  // namespace
}  // namespace meshfill
