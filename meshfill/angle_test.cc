/*
 * Checks angle() against turns worked out by hand, including coinciding points, ignored z and
 * points barely off the line, where the result jumps between 0 and a full turn.
 */
#include "meshfill/angle.h"

#include <gtest/gtest.h>

#include <numbers>

namespace meshfill {
namespace {

constexpr double kPi = std::numbers::pi;

TEST(AngleTest, ClockwiseTurnAtTheMiddlePoint) {
  struct Case {
    const char* name;
    Node a, b, c;
    double expected;
  };
  // In the 135 degree case the directions are (0, 2) and (-1, -1): the cosine is -0.707, so acos
  // gives 3 pi/4, and the positive cross product of 2 turns that into 2 pi - 3 pi/4.
  const Case kCases[] = {
      {"straight on", {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, 0.0},
      {"right turn by 90 degrees", {0, 0, 0}, {1, 0, 0}, {1, -1, 0}, kPi / 2},
      {"left turn by 90 degrees", {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, 3 * kPi / 2},
      {"back to a", {0, 0, 0}, {1, 0, 0}, {0, 0, 0}, kPi},
      {"back past a", {0, 0, 0}, {1, 0, 0}, {-3, 0, 0}, kPi},
      {"right turn by 45 degrees", {0, 0, 0}, {0, 2, 0}, {1, 3, 0}, kPi / 4},
      {"left turn by 135 degrees", {0, 0, 0}, {0, 2, 0}, {-1, 1, 0}, 2 * kPi - 3 * kPi / 4},
      {"a at the place of b", {1, 1, 5}, {1, 1, 0}, {2, 0, 0}, kFullTurn},
      {"c at the place of b", {0, 0, 0}, {1, 1, 0}, {1, 1, 7}, kFullTurn},
      {"z is not looked at", {0, 0, 9}, {1, 0, -9}, {2, 0, 4}, 0.0},
      // One unit of the last place off the line still turns the right way.
      {"hair to the left", {0, 0, 0}, {1, 0, 0}, {2, 0x1p-52, 0}, kFullTurn},
      {"hair to the right", {0, 0, 0}, {1, 0, 0}, {2, -0x1p-52, 0}, 0.0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Near straight on, acos magnifies a last-place error in the cosine to about 1.5e-8, which the
    // tolerance must absorb.
    EXPECT_NEAR(angle(c.a, c.b, c.c), c.expected, 1e-7);
  }
}

TEST(AngleTest, HairTurnsLandOnTheirSideOfStraightOn) {
  EXPECT_GT(angle({0, 0, 0}, {1, 0, 0}, {2, 0x1p-40, 0}), kPi);
  EXPECT_LT(angle({0, 0, 0}, {1, 0, 0}, {2, -0x1p-40, 0}), kPi);
}

}  // namespace
}  // namespace meshfill
