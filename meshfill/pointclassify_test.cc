/*
 * Runs a table of points and directed segments through pointClassify and checks the position code
 * of each, covering both sides, the line before, on and past the segment, and a segment of no
 * length.
 */
#include "meshfill/pointclassify.h"

#include <gtest/gtest.h>

namespace meshfill {
namespace {

TEST(PointClassifyTest, PositionAgainstDirectedSegment) {
  // The hair rows use 0x1p-1074, the smallest positive double: the product 2 * 2^-1074 is far
  // below the error margin, so the exact stage has to find the sign.
  struct Case {
    const char* name;
    Node p, a, b;
    // With a equal to b only that very place gives kBetween; other points give kBeyond, since no
    // axis has a direction to be behind.
    int expected;
  };
  // Every coordinate is exactly representable, so points on the line are on it exactly.
  const Case kCases[] = {
      {"left", {1, 1, 0}, {0, 0, 0}, {2, 0, 0}, kLeft},
      {"right", {1, -1, 0}, {0, 0, 0}, {2, 0, 0}, kRight},
      {"middle", {1, 0, 0}, {0, 0, 0}, {2, 0, 0}, kBetween},
      {"at a", {0, 0, 0}, {0, 0, 0}, {2, 0, 0}, kBetween},
      {"at b", {2, 0, 0}, {0, 0, 0}, {2, 0, 0}, kBetween},
      {"1 before a", {-1, 0, 0}, {0, 0, 0}, {2, 0, 0}, kBehind},
      {"1 past b", {3, 0, 0}, {0, 0, 0}, {2, 0, 0}, kBeyond},
      {"vertical, before a", {5, 9, 0}, {5, 8, 0}, {5, 0, 0}, kBehind},
      {"vertical, past b", {5, -0.5, 0}, {5, 8, 0}, {5, 0, 0}, kBeyond},
      {"diagonal, between", {0.25, 0.75, 0}, {0, 1, 0}, {1, 0, 0}, kBetween},
      {"diagonal, before a", {-0.5, 1.5, 0}, {0, 1, 0}, {1, 0, 0}, kBehind},
      {"diagonal, past b", {1.5, -0.5, 0}, {0, 1, 0}, {1, 0, 0}, kBeyond},
      {"a hair left of the middle", {1, 0x1p-1074, 0}, {0, 0, 0}, {2, 0, 0}, kLeft},
      {"a hair right of b", {2, -0x1p-1074, 0}, {0, 0, 0}, {2, 0, 0}, kRight},
      {"degenerate segment, at it", {3, 3, 0}, {3, 3, 0}, {3, 3, 0}, kBetween},
      {"degenerate segment, off it", {4, 3, 0}, {3, 3, 0}, {3, 3, 0}, kBeyond},
      {"z is not looked at", {1, 0, 7}, {0, 0, -1}, {2, 0, 3}, kBetween},
  };
  for (const Case& c : kCases) {
    // Names the row in a failure message; EXPECT_EQ lets the remaining rows run.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pointClassify(c.p, c.a, c.b), c.expected);
  }
}

}  // namespace
}  // namespace meshfill
