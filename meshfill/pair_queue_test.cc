#include "meshfill/pair_queue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <vector>

namespace meshfill {
namespace {

// Pushes and takes in bursts that wrap the ring round, make it grow while wrapped, and empty it
// (a large ring is then given back), checking the order, the size and the look-ahead against a
// plain double-ended queue.
TEST(PairQueueTest, KeepsFirstInFirstOutThroughWrapsGrowthAndEmptying) {
  std::vector<Triangle> triangles(20000);
  PairQueue queue;
  std::deque<TrianglesPair> expected;
  std::uint64_t state = 12345;
  const auto draw = [&](std::uint64_t below) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return (state >> 33) % below;
  };
  std::size_t next = 0;
  for (int burst = 0; burst < 400; ++burst) {
    // Every 50th burst is large enough to pass the size a ring keeps when it runs empty.
    const std::size_t pushes = burst % 50 == 49 ? 6000 : draw(100);
    for (std::size_t k = 0; k < pushes; ++k, next = (next + 1) % triangles.size()) {
      const TrianglesPair pair{&triangles[next], k % 3 == 0 ? nullptr : &triangles[k]};
      queue.push_back(pair);
      expected.push_back(pair);
    }
    const std::size_t takes = burst % 7 == 6 ? expected.size() : draw(expected.size() + 1);
    for (std::size_t k = 0; k < takes; ++k) {
      ASSERT_EQ(queue.size(), expected.size());
      if (expected.size() >= 2) {
        ASSERT_EQ(queue[1].first, expected[1].first);
      }
      const TrianglesPair pair = queue.pop_front();
      ASSERT_EQ(pair.first, expected.front().first) << burst << " " << k;
      ASSERT_EQ(pair.second, expected.front().second) << burst << " " << k;
      expected.pop_front();
    }
    ASSERT_EQ(queue.empty(), expected.empty());
  }
  queue.clear();
  EXPECT_TRUE(queue.empty());
  queue.push_back(TrianglesPair{&triangles[3], nullptr});
  EXPECT_EQ(queue.pop_front().first, &triangles[3]);
}

}  // namespace
}  // namespace meshfill
