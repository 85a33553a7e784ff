#include "meshfill/refinement_budget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "meshfill/testing/point_sets.h"
#include "meshfill/triangulation.h"

namespace meshfill {
namespace {

void addAll(Triangulation& t, const std::vector<Node>& points) {
  for (const Node& p : points) t.addPoint(p.x, p.y, p.z);
}

std::vector<Node> withValues(std::vector<Node> points) {
  for (Node& p : points) p.z = std::sin(p.x / 9) * p.y + 0.3 * p.x;
  return points;
}

// The estimate against what the refinement then makes: it must not promise more than the
// refinement makes (the budget would refuse runs that fit), and must not be far below it
// (it would let through runs that do not).
TEST(RefinementBudgetTest, EstimateIsCloseBelowWhatTheRefinementMakes) {
  struct Case {
    const char* name;
    std::vector<Node> points;
    double eps;
  };
  const Case kCases[] = {
      {"a right triangle", {{0, 0, 0}, {100, 0, 1}, {0, 100, 2}}, 1.0},
      {"a square", {{0, 0, 0}, {100, 0, 1}, {100, 100, 2}, {0, 100, 5}}, 2.0},
      {"random points, values on a surface", withValues(testing::randomPoints(300, 3)), 1.5},
      {"random points on a plane",
       [] {
         std::vector<Node> points = testing::randomPoints(200, 8);
         for (Node& p : points) p.z = 2 * p.x - p.y + 7;
         return points;
       }(),
       2.0},
      {"a lattice, eps near its spacing", testing::rotatedLattice(20, 5.0, 0.3), 4.0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Triangulation t;
    addAll(t, c.points);
    (void)t.build();
    ASSERT_FALSE(t.triangles.empty());
    const double expected = expectedRefinedTriangles(t, c.eps);
    t.increaseOfDetail(c.eps);
    const double made = static_cast<double>(t.triangles.size());
    EXPECT_LE(expected, made);
    EXPECT_GE(expected, made / 2);
  }
}

TEST(RefinementBudgetTest, SliversAndCoarseEpsCountOnlyTheTrianglesThereAre) {
  struct Case {
    const char* name;
    std::vector<Node> points;
    double eps;
  };
  const Case kCases[] = {
      // One triangle with an angle far below the limit of cosTest: never split.
      {"a sliver a million long", {{0, 0, 0}, {1e6, 0, 1}, {5e5, 1, 2}}, 1e-3},
      {"eps beyond the extent", withValues(testing::randomPoints(100, 5)), 1e3},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Triangulation t;
    addAll(t, c.points);
    (void)t.build();
    ASSERT_FALSE(t.triangles.empty());
    EXPECT_EQ(expectedRefinedTriangles(t, c.eps), static_cast<double>(t.triangles.size()));
    EXPECT_TRUE(refinementFits(t, c.eps, static_cast<double>(t.triangles.size())));
  }
}

TEST(RefinementBudgetTest, ExtremeCoordinatesAndEpsGiveNumbersNotOverflows) {
  struct Case {
    const char* name;
    std::vector<Node> points;
    double eps;
    double expected;  // to within 1e-9 relative
  };
  const double kMax = std::numeric_limits<double>::max();
  const double kTiny = std::numeric_limits<double>::denorm_min();
  const double kInf = std::numeric_limits<double>::infinity();
  // 2 triangles per equilateral triangle of side eps: 8 / sqrt(3) per eps^2 of area.
  const double kPerSquareEps = 8 / std::sqrt(3.0);
  const Case kCases[] = {
      // The area overflows a double, its count of eps-sized triangles does not.
      {"legs of 1.8e308 and 0.9e308",
       {{-kMax / 2, 0, 0}, {kMax / 2, 0, 0}, {-kMax / 2, kMax / 2, 0}},
       1e306,
       kPerSquareEps * 0.5 * (kMax / 1e306) * (kMax / 2 / 1e306)},
      {"legs 1e6, eps 1e-3", {{0, 0, 0}, {1e6, 0, 0}, {0, 1e6, 0}}, 1e-3, kPerSquareEps * 0.5e18},
      // The square of eps underflows a double, and the count is beyond one.
      {"legs 1, eps the smallest double", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, kTiny, kInf},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Triangulation t;
    addAll(t, c.points);
    (void)t.build();
    ASSERT_FALSE(t.triangles.empty());
    const double expected = expectedRefinedTriangles(t, c.eps);
    if (std::isinf(c.expected)) {
      EXPECT_TRUE(std::isinf(expected)) << expected;
    } else {
      EXPECT_NEAR(expected, c.expected, c.expected * 1e-9);
    }
  }
}

// The cheap look at the extent lets a run through only when the triangles would fit as well,
// and the look at the triangles refuses only what they do not fit in.
TEST(RefinementBudgetTest, FitsWhereTheEstimateIsWithinTheBudget) {
  Triangulation t;
  addAll(t, withValues(testing::randomPoints(400, 9)));
  (void)t.build();
  for (const double eps : {0.5, 2.0, 7.0, 30.0}) {
    SCOPED_TRACE(eps);
    const double expected = expectedRefinedTriangles(t, eps);
    EXPECT_TRUE(refinementFits(t, eps, expected));
    EXPECT_FALSE(refinementFits(t, eps, expected * 0.999));
  }
}

TEST(RefinementBudgetTest, BudgetIsTheMemoryOverTheBytesOfATriangleWithinTheCap) {
  const double budget = refinementBudget();
  EXPECT_GT(budget, 1e7);  // a gigabyte holds more than ten million triangles
  EXPECT_LE(budget, kMostTriangles);
  // The benchmark's refinement: a million uniform points over 1000 x 1000, eps 20, about two
  // million triangles after the build and under six thousand by the area; and the demo's grid
  // of stations over some dozens of degrees squared at eps 0.5.
  EXPECT_LT(std::max(2e6, kTrianglesPerEquilateral * 1e6 / (std::sqrt(3.0) / 4 * 20 * 20)), budget);
  EXPECT_LT(kTrianglesPerEquilateral * 100 * 100 / (std::sqrt(3.0) / 4 * 0.5 * 0.5), budget);
}

}  // namespace
}  // namespace meshfill
