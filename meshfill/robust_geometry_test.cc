// The geometry on inputs where plain floating-point formulas decide wrongly: coordinates far
// from the origin, points on one line in decimals but not in doubles, nodes on slanted hull
// edges, near-flat slivers. Every check is exact (meshfill/testing/exact_check.h).
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <numbers>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/testing/test_support.h"
#include "meshfill/run.h"
#include "meshfill/testing/exact_check.h"
#include "meshfill/testing/point_sets.h"
#include "meshfill/triangulation.h"

namespace meshfill {
namespace {

using testing::addAll;
using testing::bruteForceDelaunay;
using testing::decimalLattice;
using testing::exactHull;
using testing::exactOrientation;
using testing::exactPointsOnHullEdges;
using testing::exactValueAt;
using testing::expectExactlyDelaunay;
using testing::expectExactlyDelaunayRefined;
using testing::expectSurfaceExact;
using testing::hexagonalLattice;
using testing::randomPoints;
using testing::roadStations;
using testing::rotatedLattice;
using testing::setPlane;
using testing::setSmooth;
using testing::shiftedRandomPoints;
using testing::sliverQuad;

// The smooth values lie between about 35 and 165; a wrong triangle misses by far more, the
// rounding of a right one by far less.
constexpr double kTolerance = 1e-6;

struct Box {
  double x0, y0, extent;  // a square around the points
};

Box boxOf(const std::vector<Node>& points) {
  double xMin = points[0].x, xMax = xMin, yMin = points[0].y, yMax = yMin;
  for (const Node& p : points) {
    xMin = std::min(xMin, p.x);
    xMax = std::max(xMax, p.x);
    yMin = std::min(yMin, p.y);
    yMax = std::max(yMax, p.y);
  }
  return Box{xMin, yMin, std::max(xMax - xMin, yMax - yMin)};
}

// Every input point (each must give back its own value), random points over a square a little
// larger than the points' (some outside the hull) and points exactly on the hull's edges.
std::vector<Node> probesFor(const std::vector<Node>& points) {
  const Box box = boxOf(points);
  std::vector<Node> probes = points;
  const double margin = box.extent / 20;
  for (const Node& p :
       shiftedRandomPoints(400, 99, box.x0 - margin, box.y0 - margin, box.extent + 2 * margin)) {
    probes.push_back(p);
  }
  for (const Node& p : exactPointsOnHullEdges(points, 64)) probes.push_back(p);
  return probes;
}

void build(Triangulation& triangulation, const std::vector<Node>& points) {
  addAll(triangulation, points);
  triangulation.build();
}

// A named point set with smooth values.
struct PointSet {
  const char* name;
  std::function<std::vector<Node>()> points;
};

std::vector<Node> smooth(std::vector<Node> points) {
  const Box box = boxOf(points);
  setSmooth(points, box.x0, box.y0, box.extent);
  return points;
}

// Builds the set and checks the triangulation and its surface exactly; with a refineFraction,
// refines it first with eps that fraction of the points' extent.
void checkSet(const PointSet& set, double refineFraction = 0.0) {
  SCOPED_TRACE(set.name);
  const std::vector<Node> points = smooth(set.points());
  Triangulation triangulation;
  build(triangulation, points);
  if (refineFraction > 0.0) {
    triangulation.increaseOfDetail(refineFraction * boxOf(points).extent);
    expectExactlyDelaunayRefined(triangulation, points);
  } else {
    expectExactlyDelaunay(triangulation, points);
  }
  expectSurfaceExact(triangulation, points, probesFor(points), kTolerance);
}

// The kinds of failure a check reports (the text before the first colon), in order.
std::vector<std::string> failureKinds(const std::function<void()>& check) {
  ::testing::TestPartResultArray results;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    check();
  }
  std::vector<std::string> kinds;
  for (int i = 0; i < results.size(); ++i) {
    // ADD_FAILURE puts "Failed" on a line before the message.
    std::string message = results.GetTestPartResult(i).message();
    if (message.starts_with("Failed\n")) message.erase(0, 7);
    kinds.push_back(message.substr(0, message.find(':')));
  }
  return kinds;
}

using Kinds = std::vector<std::string>;

// --- The checker itself.

TEST(ExactCheckTest, PassesWhatPlainArithmeticGetsRightNearTheOrigin) {
  std::vector<Node> points = smooth(randomPoints(1500, 7, 100));
  Triangulation triangulation;
  build(triangulation, points);
  expectExactlyDelaunay(triangulation, points);
  expectSurfaceExact(triangulation, points, probesFor(points), kTolerance);

  // Refined: with the hull's edges along the axes, the nodes that split them are exact.
  for (const Node& corner : std::vector<Node>{{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}}) {
    points.push_back(corner);
  }
  points = smooth(points);
  Triangulation refined;
  build(refined, points);
  refined.increaseOfDetail(4);
  expectExactlyDelaunayRefined(refined, points);
  expectSurfaceExact(refined, points, probesFor(points), kTolerance);
}

TEST(ExactCheckTest, BruteForceReferenceIsTheTriangulationNearTheOrigin) {
  const std::vector<Node> points = smooth(randomPoints(40, 3, 10));
  Triangulation triangulation;
  build(triangulation, points);
  const auto reference = bruteForceDelaunay(points);
  EXPECT_EQ(reference.size(), triangulation.triangles.size());
  for (const Node& probe : probesFor(points)) {
    EXPECT_NEAR(exactValueAt(reference, probe), triangulation.valueOfNode(probe), 1e-9)
        << probe.x << " " << probe.y;
  }
}

// Replaces the two triangles of a quadrilateral a, b, c, d (counter-clockwise) by the two on
// the diagonal a-c.
void triangulateQuad(Triangulation& triangulation, Node* a, Node* b, Node* c, Node* d) {
  Triangle& first = triangulation.triangles.push_back(Triangle{{a, b, c}, {}, 0});
  Triangle& second = triangulation.triangles.push_back(Triangle{{a, c, d}, {}, 0});
  first.neighbours[1] = &second;  // across c-a, opposite b
  second.neighbours[2] = &first;  // across a-c, opposite d
}

TEST(ExactCheckTest, FlagsADiagonalThatIsNotDelaunay) {
  // (0, 0) lies inside the circle through (3, 0), (3, 1), (0, 2): the diagonal must be
  // (0, 0)-(3, 1).
  Triangulation triangulation;
  const std::vector<Node> points = {{0, 0, 0}, {3, 0, 0}, {3, 1, 0}, {0, 2, 0}};
  addAll(triangulation, points);
  Node* n[4];
  for (NodeId id = 0; id < 4; ++id) n[id] = &triangulation.nodes[id];
  triangulateQuad(triangulation, n[1], n[2], n[3], n[0]);  // diagonal (3, 0)-(0, 2)
  EXPECT_NONFATAL_FAILURE(expectExactlyDelaunay(triangulation, points), "not Delaunay");

  Triangulation right;
  addAll(right, points);
  for (NodeId id = 0; id < 4; ++id) n[id] = &right.nodes[id];
  triangulateQuad(right, n[0], n[1], n[2], n[3]);
  EXPECT_EQ(failureKinds([&] { expectExactlyDelaunay(right, points); }), Kinds{});
}

TEST(ExactCheckTest, FlagsFoldsGapsMissingPointsAndFlatTriangles) {
  struct Case {
    const char* name;
    std::vector<Node> nodes;
    std::size_t inputs;  // the first nodes are the input, the rest come from refinement
    std::vector<std::vector<int>> triangles;  // corners by node index, linked where they meet
    Kinds built;                              // the failures of the build's check
    Kinds refined;                            // and of the check after refinement
  };
  const std::vector<Node> square = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
  const Case kCases[] = {
      {"fold: two triangles on one side of their edge",
       {{0, 0, 0}, {4, 0, 0}, {2, 3, 0}, {2, 1, 0}},
       4,
       {{0, 1, 2}, {1, 0, 3}},
       {"fold", "gap", "area"},
       {"fold", "gap"}},
      {"an inner point left out",
       {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {1, 2, 0}},
       5,
       {{0, 1, 2}, {0, 2, 3}},
       {"missing"},
       {"missing"}},
      {"half the hull left out", square, 4, {{0, 1, 2}}, {"area", "missing"}, {"area", "missing"}},
      {"a flat triangle on the hull",
       {{0, 0, 0}, {4, 0, 0}, {2, 0, 0}, {2, 3, 0}},
       4,
       {{0, 2, 3}, {2, 1, 3}, {0, 1, 2}},
       {"zero area"},
       {"zero area"}},
      {"a refinement node rounded off the hull, outwards",
       {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {2, -0.25, 0}},
       4,
       {{0, 4, 3}, {4, 1, 2}, {4, 2, 3}},
       {"area"},
       {}},
      {"a refinement node rounded off the hull, inwards",
       {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {2, 0.25, 0}},
       4,
       {{0, 4, 3}, {4, 1, 2}, {4, 2, 3}},
       {"gap", "area"},
       {"gap", "area"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Triangulation triangulation;
    addAll(triangulation, c.nodes);
    std::vector<Triangle*> made;
    for (const std::vector<int>& corners : c.triangles) {
      Triangle t{};
      for (int k = 0; k < 3; ++k) t.nodes[k] = &triangulation.nodes[NodeId(corners[k])];
      made.push_back(&triangulation.triangles.push_back(t));
    }
    // Link every pair of triangles that shares two corners, across the edge they share.
    for (Triangle* t : made) {
      for (Triangle* u : made) {
        if (t == u) continue;
        for (int k = 0; k < 3; ++k) {
          if (findCorner(*u, t->nodes[(k + 1) % 3]) >= 0 &&
              findCorner(*u, t->nodes[(k + 2) % 3]) >= 0) {
            t->neighbours[k] = u;
          }
        }
      }
    }
    const std::vector<Node> input(c.nodes.begin(), c.nodes.begin() + c.inputs);
    EXPECT_EQ(failureKinds([&] { expectExactlyDelaunay(triangulation, input); }), c.built);
    EXPECT_EQ(failureKinds([&] { expectExactlyDelaunayRefined(triangulation, input); }), c.refined);
  }
}

TEST(ExactCheckTest, SurfaceCheckFlagsHolesInTheHullAndValuesOutsideIt) {
  // Triangulated: the square with the value 1. Told: an input whose hull is larger or smaller.
  const std::vector<Node> square = {{0, 0, 1}, {4, 0, 1}, {4, 4, 1}, {0, 4, 1}};
  Triangulation triangulation;
  build(triangulation, square);
  const std::vector<Node> larger = {{0, 0, 1}, {8, 0, 1}, {0, 8, 1}};
  const std::vector<Node> smaller = {{0, 0, 1}, {4, 0, 1}, {0, 4, 1}};
  const std::vector<Node> probes = {{5, 1, 0}, {3, 3, 0}, {1, 1, 0}, {4, 4, 0}};
  EXPECT_EQ(failureKinds([&] { expectSurfaceExact(triangulation, larger, probes, 0); }),
            (Kinds{"uncovered"}));
  EXPECT_EQ(failureKinds([&] { expectSurfaceExact(triangulation, smaller, probes, 0); }),
            (Kinds{"outside", "outside"}));
  EXPECT_EQ(failureKinds([&] { expectSurfaceExact(triangulation, square, probes, 0); }), Kinds{});
}

TEST(ExactCheckTest, HullAndPointsOnItsEdgesAreExact) {
  // 0.1 + 0.9 > 1 in doubles while 0.4 + 0.6 = 1: the lattice's diagonal bulges outwards.
  const std::vector<Node> points = decimalLattice(1, 10, 10, {{1, 1, 10}});
  const std::vector<Node> hull = exactHull(points);
  ASSERT_GE(hull.size(), 4u);
  for (std::size_t i = 0; i < hull.size(); ++i) {
    for (const Node& p : points) {
      EXPECT_GE(exactOrientation(hull[i], hull[(i + 1) % hull.size()], p), 0);
    }
  }
  const std::vector<Node> onEdges = exactPointsOnHullEdges({{0, 0, 0}, {10, 30, 0}, {20, 0, 0}}, 8);
  EXPECT_EQ(onEdges.size(), 3u * 7u);
  for (const Node& p : onEdges)
    EXPECT_EQ(exactHull({{0, 0, 0}, {10, 30, 0}, {20, 0, 0}, p}).size(), 3u);
}

// --- Coordinates far from the origin relative to their extent.

TEST(RobustFarFromOriginTest, RandomSetsAreExactlyDelaunayAndInterpolateExactly) {
  struct Case {
    const char* name;
    double x0, y0, extent;
  };
  const Case kCases[] = {
      {"offset 1 extent", 1, 2, 1},
      {"offset 1e4 extents", 1e4, 2e4, 1},
      {"offset 1e5 extents", 1e5, 2e5, 1},
      {"offset 1e6 extents", 1e6, 2e6, 1},
      {"offset 1e7 extents", 1e7, 2e7, 1},
      {"UTM metres: 10 km at (5e5, 6e6)", 5e5, 6e6, 1e4},
      {"one degree at longitude 100", 100, 45, 1},
  };
  for (const Case& c : kCases) {
    checkSet({c.name, [&] { return shiftedRandomPoints(800, 11, c.x0, c.y0, c.extent); }});
  }
}

// --- Points on one line in decimals or in exact arithmetic, but not in doubles.

const PointSet kLineSets[] = {
    {"step 0.1 cut by x + y <= 1",
     [] {
       return decimalLattice(1, 10, 10, {{1, 1, 10}});
     }},
    {"step 0.01 cut by x + y <= 0.4",
     [] {
       return decimalLattice(1, 100, 40, {{1, 1, 40}});
     }},
    {"step 0.05 cut by x + y <= 1 and x - 2 y >= -0.6",
     [] {
       return decimalLattice(5, 100, 20, {{1, 1, 20}, {-1, 2, 12}});
     }},
    {"step 0.3 from (5.1, 12.3) cut by x - 2 y and x + y",
     [] {
       return decimalLattice(3, 10, 20, {{-1, 2, 10}, {1, 1, 30}}, 17, 41);
     }},
    {"step 0.1 from (123.4, 567.8) cut by x + y",
     [] {
       return decimalLattice(1, 10, 20, {{1, 1, 20}}, 1234, 5678);
     }},
    {"square lattice turned by 30 degrees",
     [] { return rotatedLattice(20, 1.0, std::numbers::pi / 6); }},
    {"step 0.1 turned by atan(3/7) at (1000, 2000)",
     [] { return rotatedLattice(20, 0.1, std::atan2(3.0, 7.0), 1000, 2000); }},
    {"hexagonal lattice", [] { return hexagonalLattice(20, 1.0); }},
    {"hexagonal step 0.1 at (50, 70)", [] { return hexagonalLattice(20, 0.1, 50, 70); }},
    {"a diagonal road among scattered stations",
     [] {
       std::vector<Node> points = roadStations(60, 0, 5, 3, 7, 10);
       for (const Node& p : shiftedRandomPoints(150, 21, -5, -2, 50)) points.push_back(p);
       return points;
     }},
    {"a diagonal road along the hull",
     [] {
       // Stations at (0.3 k, 0.5 + 0.7 k), on 7 x - 3 y = -1.5; the scattered ones keep half a
       // unit or more to the right of the road, so the road is an edge of the hull in decimals.
       std::vector<Node> points = roadStations(60, 0, 5, 3, 7, 10);
       for (const Node& p : shiftedRandomPoints(300, 22, 0, 0, 42)) {
         if (7 * p.x - 3 * p.y > -1.5 + 4) points.push_back(p);
       }
       return points;
     }},
};

TEST(RobustLatticeTest, LatticesAndLinesAreExactlyDelaunayAndInterpolateExactly) {
  for (const PointSet& set : kLineSets) checkSet(set);
}

const PointSet& lineSet(std::string_view name) {
  for (const PointSet& set : kLineSets) {
    if (set.name == name) return set;
  }
  throw std::out_of_range(std::string(name));
}

// --- Refinement.

TEST(RobustRefinementTest, RefinedSetsStayDelaunayAndCoverTheHull) {
  const PointSet kSets[] = {
      {"UTM metres", [] { return shiftedRandomPoints(300, 31, 5e5, 6e6, 1e4); }},
      lineSet("step 0.1 cut by x + y <= 1"),
      lineSet("step 0.1 turned by atan(3/7) at (1000, 2000)"),
      lineSet("hexagonal step 0.1 at (50, 70)"),
      lineSet("a diagonal road along the hull"),
  };
  for (const PointSet& set : kSets) checkSet(set, 0.03);
}

TEST(RobustRefinementTest, GridNodesOnASlantedHullEdgeKeepTheirValues) {
  // The nodes (10 k / 1024, 30 k / 1024) lie exactly on the hull's edge (0, 0)-(10, 30), which
  // refinement splits at nodes that round to either side of it. Hulls of their corners alone,
  // so that nothing inside keeps refinement away from that edge.
  struct Case {
    const char* name;
    std::vector<Node> corners;
    bool plane;  // z = 2 x + 3 y + 1, else smooth
  };
  const Case kCases[] = {
      {"triangle, plane", {{0, 0, 0}, {35, 5, 0}, {10, 30, 0}}, true},
      {"triangle, smooth", {{0, 0, 0}, {35, 5, 0}, {10, 30, 0}}, false},
      {"quadrilateral, plane", {{0, 0, 0}, {35, 5, 0}, {30, 35, 0}, {10, 30, 0}}, true},
      {"quadrilateral, smooth", {{0, 0, 0}, {35, 5, 0}, {30, 35, 0}, {10, 30, 0}}, false},
  };
  const auto plane = [](const Node& p) { return 2 * p.x + 3 * p.y + 1; };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<Node> points = c.corners;
    for (Node& p : points) p.z = c.plane ? plane(p) : 0;
    if (!c.plane) points = smooth(points);
    Triangulation triangulation;
    build(triangulation, points);
    triangulation.increaseOfDetail(1);
    expectExactlyDelaunayRefined(triangulation, points);
    std::vector<Node> onEdge;
    int offPlane = 0;
    for (int k = 0; k <= 1024; ++k) {
      const Node node{10.0 * k / 1024, 30.0 * k / 1024, 0};
      onEdge.push_back(node);
      if (c.plane && !(std::fabs(triangulation.valueOfNode(node) - plane(node)) <= 1e-9)) {
        ++offPlane;
      }
    }
    EXPECT_EQ(offPlane, 0) << "nodes on the edge that lost the plane's value";
    expectSurfaceExact(triangulation, points, onEdge, 1e-9);
    expectSurfaceExact(triangulation, points, probesFor(points), 1e-9);
  }
}

// --- Near-flat slivers.

TEST(RobustSliverTest, NodesInsideASliverGetTheLinearValue) {
  // The sliver A, B at y0 with value 0 and C at height h above their middle with value 10 (its
  // doubled area is 5e-11 of the extent squared): the linear value is 10 (y - y0) / h. Along
  // the segment A-C-B it would be 10, 6 and 4 at the three probes instead of 5, 3 and 1.
  struct Case {
    const char* name;
    double x0, y0, extent;
    bool withTop;  // a fourth point above, or the sliver alone
  };
  const Case kCases[] = {
      {"near the origin", 0, 0, 1, true},
      {"the sliver alone", 0, 0, 1, false},
      {"UTM metres", 5e5, 6e6, 1e4, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<Node> points = sliverQuad(c.x0, c.y0, c.extent, 5e-11 * c.extent);
    points[2].z = 10;
    points[3].z = 20;
    if (!c.withTop) points.pop_back();
    Triangulation triangulation;
    build(triangulation, points);
    expectExactlyDelaunay(triangulation, points);
    const double h = points[2].y - c.y0;  // exact: the two are close
    const struct {
      double u, v, linear;  // the probe (x0 + u extent, y0 + v h)
    } kProbes[] = {{0.5, 0.5, 5}, {0.3, 0.3, 3}, {0.8, 0.1, 1}};
    std::vector<Node> probes = points;
    for (const auto& p : kProbes) {
      const Node probe{c.x0 + p.u * c.extent, c.y0 + p.v * h, 0};
      EXPECT_NEAR(triangulation.valueOfNode(probe), 10 * (probe.y - c.y0) / h, 1e-3)
          << "probe " << p.u << ", " << p.v << " (about " << p.linear << ")";
      probes.push_back(probe);
    }
    expectSurfaceExact(triangulation, points, probes, kTolerance);
  }
}

// --- The whole program.

std::string numberLines(const std::vector<double>& values) {
  std::string text;
  char line[40];
  for (const double v : values) {
    std::snprintf(line, sizeof line, "%.17g\n", v);
    text += line;
  }
  return text;
}

std::string sourceText(const std::vector<Node>& points) {
  std::vector<double> values;
  for (const Node& p : points) values.insert(values.end(), {p.x, p.y, p.z});
  return numberLines(values);
}

// A grid of columns x rows nodes over the box and a margin around it, the first index (rows)
// varying fastest as in the file.
std::vector<Node> gridOver(const Box& box, int rows, int columns) {
  std::vector<Node> grid;
  const double margin = box.extent / 10;
  const double step = (box.extent + 2 * margin) / (rows - 1);
  for (int c = 0; c < columns; ++c) {
    for (int r = 0; r < rows; ++r) {
      grid.push_back(Node{box.x0 - margin + c * step, box.y0 - margin + r * step, 0});
    }
  }
  return grid;
}

// Runs the program on the points and the grid and returns the values it wrote.
std::vector<double> runProgram(const std::vector<Node>& points, const std::vector<Node>& grid,
                               int rows, const char* eps) {
  common::testing::TempDir dir;
  common::testing::writeFile(dir.file("src"), sourceText(points));
  std::vector<double> gridValues = {static_cast<double>(rows),
                                    static_cast<double>(grid.size() / rows)};
  for (const Node& node : grid) gridValues.insert(gridValues.end(), {node.x, node.y});
  common::testing::writeFile(dir.file("grid"), numberLines(gridValues));
  {
    common::testing::ScopedStdout quiet;
    EXPECT_EQ(
        process(dir.file("src").c_str(), dir.file("grid").c_str(), dir.file("dst").c_str(), eps),
        kCompleted);
  }
  std::istringstream written(common::testing::readFile(dir.file("dst")));
  std::vector<double> values;
  double x = 0, y = 0, z = 0;
  while (written >> x >> y >> z) values.push_back(z);
  EXPECT_EQ(values.size(), grid.size());
  return values;
}

// One unit of the sixth decimal, the last the program writes.
constexpr double kLastDecimal = 1e-6;

TEST(RobustProcessTest, UtmStationsGiveTheValuesOfTheExactDelaunaySurface) {
  // No refinement: the reference is the one Delaunay triangulation of points in general
  // position, found by brute force.
  std::vector<Node> points = shiftedRandomPoints(80, 52, 5e5, 6e6, 1e4);
  const Box box = boxOf(points);
  setSmooth(points, box.x0, box.y0, box.extent);
  constexpr int kRows = 40;
  const std::vector<Node> grid = gridOver(box, kRows, 40);
  const std::vector<double> values = runProgram(points, grid, kRows, "1e9");
  const auto reference = bruteForceDelaunay(points);
  for (std::size_t i = 0; i < values.size() && i < grid.size(); ++i) {
    EXPECT_NEAR(values[i], exactValueAt(reference, grid[i]), kLastDecimal)
        << "node " << grid[i].x << " " << grid[i].y;
  }
}

TEST(RobustProcessTest, DecimalLatticeCutByTheDiagonalKeepsItsPlane) {
  // With refinement. On a plane every triangulation and every refinement node gives the plane:
  // the reference is the plane inside the exact hull or on it, 0 outside.
  std::vector<Node> points = decimalLattice(1, 10, 10, {{1, 1, 10}});
  setPlane(points, 30, -20, 50);
  const std::vector<Node> hull = exactHull(points);
  // Steps of 0.025 from -0.1: many nodes on the lattice's lines and on the diagonal.
  std::vector<Node> grid;
  constexpr int kRows = 49;
  for (int c = 0; c < kRows; ++c) {
    for (int r = 0; r < kRows; ++r) {
      grid.push_back(Node{static_cast<double>(c - 4) / 40, static_cast<double>(r - 4) / 40, 0});
    }
  }
  const std::vector<double> values = runProgram(points, grid, kRows, "0.03");
  for (std::size_t i = 0; i < values.size() && i < grid.size(); ++i) {
    const Node& node = grid[i];
    bool inside = true;
    for (std::size_t k = 0; k < hull.size(); ++k) {
      inside = inside && exactOrientation(hull[k], hull[(k + 1) % hull.size()], node) >= 0;
    }
    const double expected = inside ? 30 * node.x - 20 * node.y + 50 : 0.0;
    EXPECT_NEAR(values[i], expected, kLastDecimal) << "node " << node.x << " " << node.y;
  }
}

}  // namespace
}  // namespace meshfill
