#include "meshfill/insertion_lookahead.h"

#include <gtest/gtest.h>

#include <vector>

#include "meshfill/testing/point_sets.h"
#include "meshfill/triangulation.h"

namespace meshfill {
namespace {

// On a triangulation that does not change, the walks that the look-ahead runs for the coming
// points arrive: each point's start holds it. A mixed-up ring (one point's walk handed to
// another) or a stage that never moves on would leave starts far from their points.
TEST(InsertionLookaheadTest, WalksAheadArriveAtThePointsTheyWereStartedFor) {
  Triangulation triangulation;
  testing::addAll(triangulation, testing::randomPoints(3000, 7));
  ASSERT_EQ(triangulation.build(), kDone);

  std::vector<NodeId> order;
  for (const Node& query : testing::randomPoints(400, 8)) {
    order.push_back(triangulation.nodes.add(query));
  }
  InsertionLookahead lookahead(triangulation.nodes, triangulation.cache, order);
  int held = 0;
  for (std::size_t j = 0; j < order.size(); ++j) {
    const Triangle* start = lookahead.next(j);
    if (start != nullptr &&
        triangulation.pointInTriangle(triangulation.nodes[order[j]], *start) != kNothing) {
      ++held;
    }
  }
  // The first and the last points get too few rounds to arrive; all the others do.
  EXPECT_GE(held, 400 - 2 * 16);
}

// Orders shorter than the look-ahead's reach: nothing is read past the end (the sanitizer
// build watches).
TEST(InsertionLookaheadTest, ShortOrdersAreWalkedToTheEnd) {
  Triangulation triangulation;
  testing::addAll(triangulation, testing::randomPoints(50, 3));
  ASSERT_EQ(triangulation.build(), kDone);
  for (int count : {0, 1, 5, 40}) {
    std::vector<NodeId> order;
    for (const Node& query : testing::randomPoints(count, 4)) {
      order.push_back(triangulation.nodes.add(query));
    }
    InsertionLookahead lookahead(triangulation.nodes, triangulation.cache, order);
    for (std::size_t j = 0; j < order.size(); ++j) (void)lookahead.next(j);
  }
}

}  // namespace
}  // namespace meshfill
