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
  ASSERT_EQ(added.size(), 3u);  // the first chunk of 65536 was there already
  EXPECT_TRUE(store.reserve(200000).empty());
  std::thread mapper([&] {
    for (const std::span<std::byte> memory : added) common::populateAhead(memory);
  });
  const std::uint64_t* first = &store[0];
  for (std::uint64_t k = 10; k < 200000; ++k) store.push_back(k * 3);
  mapper.join();
  common::populateAhead(added[1].subspan(100, 5000));  // not on a page boundary
  EXPECT_EQ(&store[0], first);
  for (std::size_t k = 0; k < 200000; k += 997) ASSERT_EQ(store[k], k * 3);
  EXPECT_EQ(store.indexOf(&store[150001]), 150001u);
  EXPECT_EQ(reinterpret_cast<std::byte*>(&store[131072]), added[1].data());
  // Reserved but not yet stored: no element of the store.
  const auto* unused =
      reinterpret_cast<const std::uint64_t*>(added[2].data()) + (200100 - 3 * 65536);
  EXPECT_EQ(store.indexOf(unused), store.size());
}

}  // namespace
}  // namespace meshfill
