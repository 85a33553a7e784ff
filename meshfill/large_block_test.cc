#include "meshfill/large_block.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace meshfill {
namespace {

// Vectors below and above the large-block size grow, keep their values and give their memory
// back to the allocator it came from (the sanitizer build checks the pairing).
TEST(LargeArrayAllocatorTest, SmallAndLargeArraysKeepTheirValuesAcrossGrowth) {
  for (std::size_t count : {std::size_t{10}, std::size_t{1} << 19, std::size_t{3} << 20}) {
    std::vector<std::uint64_t, LargeArrayAllocator<std::uint64_t>> values;
    for (std::size_t k = 0; k < count; ++k) values.push_back(k * 7);
    for (std::size_t k = 0; k < count; k += count / 7 + 1) ASSERT_EQ(values[k], k * 7);
    if (count * sizeof(std::uint64_t) >= kHugePageBytes) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(values.data()) % kHugePageBytes, 0u);
    }
  }
}

TEST(LargeArrayAllocatorTest, ImpossibleSizesThrow) {
  LargeArrayAllocator<std::uint64_t> allocator;
  EXPECT_THROW((void)allocator.allocate(SIZE_MAX / 4), std::bad_array_new_length);
  EXPECT_THROW((void)allocateLargeBlock(SIZE_MAX - 10), std::bad_alloc);
}

}  // namespace
}  // namespace meshfill
