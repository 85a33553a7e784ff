/*
 * Checks sizing, clamping, replacement of hints and refinement on small extents whose cells can be
 * worked out by hand, by comparing triangle addresses. Triangles are built around a chosen
 * centroid, which fixes the cell that addLink writes. Some tests look up through getLink or
 * nearbyLink, others read cells directly and so pin the table's layout, x index first. No test
 * shares a cache with another.
 */
#include "meshfill/searchcache.h"

#include <gtest/gtest.h>

#include <limits>

namespace meshfill {
namespace {

TEST(SearchCacheTest, InitSizesTheGridForThreeNodesPerCell) {
  struct Case {
    std::int32_t count;
    std::int32_t size;
  };
  // The pairs 11 and 12, 47 and 48, 191 and 192 straddle the counts at which bulking doubles the
  // grid too. 191 gives 2 * sqrt(63) = 15.9 and so size 8, while 192 gives exactly 16.
  const Case kCases[] = {{0, 2},  {3, 2},   {11, 2},   {12, 4},   {47, 4},
                         {48, 8}, {191, 8}, {192, 16}, {300, 16}, {1000, 32}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.count);
    SearchCache cache;
    EXPECT_EQ(cache.init(c.count, 0, 10, 0, 10), 0);
    EXPECT_EQ(cache.size, c.size);
    EXPECT_EQ(cache.threshold, c.size * c.size * 3);
    EXPECT_EQ(cache.counter, c.count);
    EXPECT_EQ(cache.cells.size(), static_cast<std::size_t>(c.size * c.size));
  }
}

TEST(SearchCacheTest, SecondInitChangesNothing) {
  SearchCache cache;
  ASSERT_EQ(cache.init(100, 0, 10, 0, 10), 0);
  // Had this call taken effect, size would be 32, xMin -5 and counter 1000.
  EXPECT_EQ(cache.init(1000, -5, 5, -5, 5), 1);
  EXPECT_EQ(cache.size, 8);
  EXPECT_EQ(cache.xMin, 0.0);
  EXPECT_EQ(cache.counter, 100);
}

TEST(SearchCacheTest, UninitialisedCacheHasNoHints) {
  SearchCache cache;
  EXPECT_EQ(cache.getLink(Node{1, 1, 0}), nullptr);
}

// Registers a triangle whose centroid is (x, y) and returns it.
struct CentroidTriangle {
  // The triangle points into this array, so a copy of the struct would still refer to the
  // original's nodes.
  Node corners[3];
  Triangle triangle;
  // On each axis the corner offsets are -1, -1 and 2 in some order; they sum to zero, which leaves
  // the mean at (x, y).
  CentroidTriangle(double x, double y)
      : corners{{x - 1, y - 1, 0}, {x + 2, y - 1, 0}, {x - 1, y + 2, 0}},
        triangle{{&corners[0], &corners[1], &corners[2]}, {nullptr, nullptr, nullptr}, 0} {}
};

TEST(SearchCacheTest, HintIsTheLastTriangleWhoseCentroidFellIntoTheCell) {
  SearchCache cache;
  ASSERT_EQ(cache.init(3, 0, 8, 0, 8), 0);  // 2 x 2 cells of 4 x 4
  CentroidTriangle lowerLeft(1, 1), upperRight(6, 7), alsoLowerLeft(3, 3);
  cache.addLink(&lowerLeft.triangle);
  cache.addLink(&upperRight.triangle);
  EXPECT_EQ(cache.getLink(Node{0.5, 3.9, 0}), &lowerLeft.triangle);
  EXPECT_EQ(cache.getLink(Node{7, 5, 0}), &upperRight.triangle);
  EXPECT_EQ(cache.getLink(Node{7, 1, 0}), nullptr);
  cache.addLink(&alsoLowerLeft.triangle);
  EXPECT_EQ(cache.getLink(Node{1, 1, 0}), &alsoLowerLeft.triangle);
}

TEST(SearchCacheTest, PointsBeyondTheExtentUseTheBorderCells) {
  SearchCache cache;
  ASSERT_EQ(cache.init(3, 0, 8, 0, 8), 0);
  CentroidTriangle outsideLow(-50, -50), outsideHigh(100, 1e300);
  cache.addLink(&outsideLow.triangle);
  cache.addLink(&outsideHigh.triangle);
  EXPECT_EQ(cache.cells[0], &outsideLow.triangle);           // [0][0]
  EXPECT_EQ(cache.cells[1 * 2 + 1], &outsideHigh.triangle);  // [1][1]
  EXPECT_EQ(cache.getLink(Node{-1e308, -3, 0}), &outsideLow.triangle);
  // A point exactly on the upper limit scales to 2.0, which equals size, and is clamped to index
  // 1.
  EXPECT_EQ(cache.getLink(Node{8, 8, 0}), &outsideHigh.triangle);
}

TEST(SearchCacheTest, ExtentOfWidthZeroUsesIndexZero) {
  SearchCache cache;
  ASSERT_EQ(cache.init(3, 4, 4, 0, 8), 0);  // all points had x in [4, 5)
  CentroidTriangle t(4.5, 7);
  cache.addLink(&t.triangle);
  EXPECT_EQ(cache.cells[0 * 2 + 1], &t.triangle);
  EXPECT_EQ(cache.getLink(Node{4, 6, 0}), &t.triangle);    // 0 / 0
  EXPECT_EQ(cache.getLink(Node{4.7, 6, 0}), &t.triangle);  // 0.7 / 0
}

TEST(SearchCacheTest, BulkingDoublesTheGridAndMovesHintsWithTheirCells) {
  SearchCache cache;
  ASSERT_EQ(cache.init(10, 0, 8, 0, 8), 0);  // size 2, threshold 12
  CentroidTriangle upperRight(6, 7);
  cache.addLink(&upperRight.triangle);
  cache.bulking();
  EXPECT_EQ(cache.size, 2);  // counter 11
  cache.bulking();           // counter 12
  ASSERT_EQ(cache.size, 4);
  EXPECT_EQ(cache.threshold, 48);
  EXPECT_EQ(cache.counter, 12);
  // The four cells cut from [1][1] inherit its hint; none is left in the lower-left quarter,
  // which [1][1] would cover if it kept its indexes.
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      SCOPED_TRACE(testing::Message() << "cell " << i << "," << j);
      // Centroid (6, 7) scales to 3 and 3.5, so placing the hint again writes [3][3], which
      // already held its copy.
      EXPECT_EQ(cache.cells[i * 4 + j], i >= 2 && j >= 2 ? &upperRight.triangle : nullptr);
    }
  }
  EXPECT_EQ(cache.getLink(Node{6, 7, 0}), &upperRight.triangle);
  // (3, 3) now lies in [1][1], the index the hint had before the doubling, so an entry left there
  // would show up here.
  EXPECT_EQ(cache.getLink(Node{3, 3, 0}), nullptr);
  // An empty cell borrows the hint of the nearest filled one.
  EXPECT_EQ(cache.nearbyLink(Node{0.5, 0.5, 0}), &upperRight.triangle);
}

TEST(SearchCacheTest, FractionalExtentKeepsItsCells) {
  // Coordinates all inside [0, 1): the cells divide that extent, not a point.
  SearchCache cache;
  ASSERT_EQ(cache.init(3, 0.0, 0.8, 0.0, 0.8), 0);  // 2 x 2 cells of 0.4 x 0.4
  CentroidTriangle lowerLeft(0.1, 0.1);
  CentroidTriangle upperRight(0.6, 0.7);
  cache.addLink(&lowerLeft.triangle);
  cache.addLink(&upperRight.triangle);
  EXPECT_EQ(cache.getLink(Node{0.2, 0.3, 0}), &lowerLeft.triangle);
  EXPECT_EQ(cache.getLink(Node{0.5, 0.45, 0}), &upperRight.triangle);
  // The point's own cell [0][1] is empty and both filled cells are one ring away; rows are scanned
  // from low i, so [0][0] is found before [1][1].
  EXPECT_EQ(cache.nearbyLink(Node{0.1, 0.7, 0}), &lowerLeft.triangle);
}

TEST(SearchCacheTest, TruncateToInt32SaturatesInsteadOfOverflowing) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  EXPECT_EQ(truncateToInt32(2.9), 2);
  // Truncation goes toward zero; rounding down would give -3.
  EXPECT_EQ(truncateToInt32(-2.9), -2);
  EXPECT_EQ(truncateToInt32(1e300), kMax);
  EXPECT_EQ(truncateToInt32(-1e300), kMin);
  EXPECT_EQ(truncateToInt32(std::numeric_limits<double>::quiet_NaN()), 0);
}

}  // namespace
}  // namespace meshfill
