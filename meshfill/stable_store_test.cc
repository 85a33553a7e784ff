#include "meshfill/stable_store.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

namespace meshfill {
namespace {

// Room reserved ahead is used in place: elements keep their addresses and their indexes, and
// mapping the memory from another thread while it is written changes nothing in it.
TEST(StableStoreTest, ReservedRoomIsUsedInPlaceAndMappingItAheadKeepsItsContents) {
  StableStore<std::uint64_t> store;
  for (std::uint64_t k = 0; k < 10; ++k) store.push_back(k * 3);
  const std::vector<std::span<std::byte>> added = store.reserve(200000);
  // The first chunk (4096) was there already; then 4096, 8192, 16384, 32768 and three of 65536.
  ASSERT_EQ(added.size(), 7u);
  EXPECT_EQ(added[0].size(), 4096 * sizeof(std::uint64_t));
  EXPECT_EQ(added[4].size(), 65536 * sizeof(std::uint64_t));
  EXPECT_TRUE(store.reserve(200000).empty());
  std::thread mapper([&] {
    for (const std::span<std::byte> memory : added) common::populateAhead(memory);
  });
  const std::uint64_t* first = &store[0];
  for (std::uint64_t k = 10; k < 200000; ++k) store.push_back(k * 3);
  mapper.join();
  common::populateAhead(added[5].subspan(100, 5000));  // not on a page boundary
  EXPECT_EQ(&store[0], first);
  for (std::size_t k = 0; k < 200000; k += 997) ASSERT_EQ(store[k], k * 3);
  // Every chunk's first and last element, and their indexes back.
  for (const std::size_t k : {0, 4095, 4096, 8191, 8192, 16383, 16384, 32767, 32768, 65535, 65536,
                              131071, 131072, 199999}) {
    ASSERT_EQ(store[k], k * 3) << k;
    EXPECT_EQ(store.indexOf(&store[k]), k);
  }
  EXPECT_EQ(reinterpret_cast<std::byte*>(&store[4096]), added[0].data());
  EXPECT_EQ(reinterpret_cast<std::byte*>(&store[131072]), added[5].data());
  // Reserved but not yet stored: no element of the store.
  const auto* unused =
      reinterpret_cast<const std::uint64_t*>(added[6].data()) + (200100 - 3 * 65536);
  EXPECT_EQ(store.indexOf(unused), store.size());
}

}  // namespace
}  // namespace meshfill
