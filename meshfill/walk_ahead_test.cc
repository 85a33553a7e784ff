#include "meshfill/walk_ahead.h"

#include <gtest/gtest.h>

#include <vector>

#include "meshfill/testing/point_sets.h"
#include "meshfill/triangulation.h"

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

// Runs shorter than the look-ahead's reach: nothing is read past the end (the sanitizer
// build watches).
TEST(WalkAheadTest, ShortOrdersAreWalkedToTheEnd) {
  Triangulation triangulation;
  testing::addAll(triangulation, testing::randomPoints(50, 3));
  ASSERT_EQ(triangulation.build(), kDone);
  for (int count : {0, 1, 5, 40}) {
    const std::vector<Node> queries = testing::randomPoints(count, 4);
    WalkAhead lookahead(triangulation.cache, queries.size(),
                        [&](std::size_t j) -> const Node& { return queries[j]; });
    for (std::size_t j = 0; j < queries.size(); ++j) (void)lookahead.next(j);
  }
}

}  // namespace
}  // namespace meshfill
