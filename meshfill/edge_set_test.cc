#include "meshfill/edge_set.h"

#include <gtest/gtest.h>

#include <vector>

namespace meshfill {
namespace {

TEST(EdgeSetTest, HoldsEdgesEitherWayRoundThroughGrowthAndClear) {
  std::vector<Node> nodes(3000);
  for (int size : {5, 32, 33, 2000}) {  // the linear few, the switch to the table, its growth
    EdgeSet edges;
    for (int i = 0; i < size; ++i) edges.insert(&nodes[i], &nodes[i + 1]);
    edges.insert(&nodes[1], &nodes[0]);  // again, the other way round
    for (int i = 0; i < size; ++i) {
      EXPECT_TRUE(edges.contains(&nodes[i + 1], &nodes[i])) << size << " " << i;
      EXPECT_FALSE(edges.contains(&nodes[i], &nodes[i + 2])) << size << " " << i;
    }
    edges.clear();
    EXPECT_FALSE(edges.contains(&nodes[0], &nodes[1])) << size;
    edges.insert(&nodes[7], &nodes[9]);
    EXPECT_TRUE(edges.contains(&nodes[9], &nodes[7])) << size;
  }
}

}  // namespace
}  // namespace meshfill
