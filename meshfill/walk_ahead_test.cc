#include "meshfill/walk_ahead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "meshfill/testing/point_sets.h"
#include "meshfill/triangulation.h"
#include "meshfill/walk_step.h"

namespace meshfill {
namespace {

// On a triangulation that does not change, the walks that the look-ahead runs for the coming
// points arrive: each point's start holds it. A mixed-up ring (one point's walk handed to
// another) or a stage that never moves on would leave starts far from their points.
TEST(WalkAheadTest, WalksAheadArriveAtThePointsTheyWereStartedFor) {
  Triangulation triangulation;
  testing::addAll(triangulation, testing::randomPoints(3000, 7));
  ASSERT_EQ(triangulation.build(), kDone);

  const std::vector<Node> queries = testing::randomPoints(400, 8);
  WalkAhead lookahead(triangulation.cache, queries.size(),
                      [&](std::size_t j) -> const Node& { return queries[j]; });
  int held = 0;
  for (std::size_t j = 0; j < queries.size(); ++j) {
    const Triangle* start = lookahead.next(j);
    if (start != nullptr && triangulation.pointInTriangle(queries[j], *start) != kNothing) {
      ++held;
    }
  }
  // The first and the last points get too few rounds to arrive; all the others do.
  EXPECT_GE(held, 400 - 2 * 16);
}

// The triangles of the straight walk from the hint of p's cell towards p, up to where it stops.
std::vector<const Triangle*> walkFromHint(const SearchCache& cache, const Node& p) {
  std::vector<const Triangle*> path;
  Triangle* const* cell = cache.cellOf(p);
  for (Triangle* t = cell != nullptr ? *cell : nullptr; t != nullptr;) {
    path.push_back(t);
    Triangle* const next = stepTowards(p, t);
    if (next == t) break;
    t = next;
  }
  return path;
}

// Runs shorter than the look-ahead's reach: every point, the last ones included, gets a start
// on its own walk, and the walks go on to the end of the run. A walk never started, or one left
// behind by an earlier point, would give a start off the point's walk; a stage that stops
// before the last points would leave them short of where their walks end. Nothing is read past
// the end (the sanitizer build watches).
TEST(WalkAheadTest, ShortOrdersAreWalkedToTheEnd) {
  Triangulation triangulation;
  testing::addAll(triangulation, testing::randomPoints(50, 3));
  ASSERT_EQ(triangulation.build(), kDone);
  for (int count : {0, 1, 5, 40}) {
    SCOPED_TRACE(count);
    const std::vector<Node> queries = testing::randomPoints(count, 4);
    WalkAhead lookahead(triangulation.cache, queries.size(),
                        [&](std::size_t j) -> const Node& { return queries[j]; });
    for (std::size_t j = 0; j < queries.size(); ++j) {
      SCOPED_TRACE(j);
      const Triangle* start = lookahead.next(j);
      const std::vector<const Triangle*> path = walkFromHint(triangulation.cache, queries[j]);
      ASSERT_FALSE(path.empty());
      EXPECT_NE(std::find(path.begin(), path.end(), start), path.end());
      // A walk takes two rounds a triangle, and these walks pass 8 triangles at most: from point
      // 16 on (counting from 0), each has had rounds enough to arrive.
      ASSERT_LE(path.size(), 8u);
      if (j >= 16) {
        EXPECT_EQ(start, path.back());
      }
    }
  }
}

}  // namespace
}  // namespace meshfill
