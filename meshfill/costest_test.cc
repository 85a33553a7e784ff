/*
 * Checks cosTest() on triangles with coinciding corners, with a thin angle at each corner in turn,
 * and on both sides of the cosine limit.
 */
#include "meshfill/costest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace meshfill {
namespace {

// An isosceles triangle with the given angle in degrees at (0, 0); the other two are wide.
bool openingPasses(double degrees) {
  const double radians = degrees * std::numbers::pi / 180.0;
  return cosTest({0, 0, 0}, {10, 0, 0}, {10 * std::cos(radians), 10 * std::sin(radians), 0});
}

TEST(CosTestTest, RejectsThinAndDegenerateTriangles) {
  struct Case {
    const char* name;
    Node a, b, c;
    bool expected;
  };
  // The thin cases move the narrow angle from corner to corner because cosTest checks each one
  // separately. The obtuse case passes narrowly: its angles at a and b have the cosine 5 /
  // sqrt(26) = 0.981, below 0.99, and the wide angle at c has a negative one.
  const Case kCases[] = {
      {"equilateral", {0, 0, 0}, {2, 0, 0}, {1, 1.7320508075688772, 0}, true},
      {"right isosceles", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, true},
      {"a and b at one place", {1, 1, 0}, {1, 1, 5}, {3, 0, 0}, false},
      {"b and c at one place", {0, 0, 0}, {2, 2, 0}, {2, 2, 0}, false},
      {"a and c at one place", {0, 4, 0}, {2, 2, 0}, {0, 4, 0}, false},
      {"all three at one place", {1, 1, 0}, {1, 1, 0}, {1, 1, 0}, false},
      {"on one line", {0, 0, 0}, {1, 0, 0}, {3, 0, 0}, false},
      {"thin at c", {0, 0, 0}, {0, 1, 0}, {100, 0, 0}, false},
      {"thin at a", {0, 0, 0}, {100, 1, 0}, {100, 0, 0}, false},
      {"thin at b", {100, 1, 0}, {0, 0, 0}, {100, -1, 0}, false},
      {"obtuse but not thin", {0, 0, 0}, {10, 0, 0}, {5, 1, 0}, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cosTest(c.a, c.b, c.c), c.expected);
  }
}

// The cosine is 0.9903 at 8 degrees, above the limit of 0.99, and 0.9898 at 8.2 degrees, below it.
TEST(CosTestTest, ThresholdLiesNearEightDegrees) {
  EXPECT_FALSE(openingPasses(5.0));
  EXPECT_FALSE(openingPasses(8.0));
  EXPECT_TRUE(openingPasses(8.2));
  EXPECT_TRUE(openingPasses(60.0));
}

}  // namespace
}  // namespace meshfill
