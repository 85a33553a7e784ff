#include "common/large_block.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace common {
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

// An array from the buffer size on gets a large block too when the allocator is told so.
TEST(LargeArrayAllocatorTest, ArraysFromAGivenSizeGetLargeBlocks) {
  std::vector<double, LargeArrayAllocator<double, kLargeBufferBytes>> values(kLargeBufferBytes / 8,
                                                                             1.5);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(values.data()) % kHugePageBytes, 0u);
  EXPECT_EQ(values.back(), 1.5);
}

// Blocks give null for sizes no memory holds; the allocator turns that into the exceptions the
// standard containers expect.
TEST(LargeArrayAllocatorTest, ImpossibleSizesGiveNullOrThrow) {
  EXPECT_EQ(allocateLargeBlock(SIZE_MAX - 10), nullptr);
  LargeArrayAllocator<std::uint64_t> allocator;
  EXPECT_THROW((void)allocator.allocate(SIZE_MAX / 4), std::bad_array_new_length);
  EXPECT_THROW((void)allocator.allocate((SIZE_MAX - 10) / sizeof(std::uint64_t)), std::bad_alloc);
}

// Buffers on either side of the large size are usable to their last byte; the large ones sit
// on a huge page of their own, and mapping them ahead keeps what was written.
TEST(AllocateBufferTest, SmallAndLargeBuffersHoldTheirBytes) {
  for (std::size_t bytes : {std::size_t{0}, std::size_t{100}, kLargeBufferBytes - 1,
                            kLargeBufferBytes, std::size_t{3} << 20}) {
    const Buffer buffer = allocateBuffer(bytes);
    ASSERT_NE(buffer, nullptr) << bytes;
    std::memset(buffer.get(), 0x5a, bytes);
    if (bytes >= kLargeBufferBytes) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer.get()) % kHugePageBytes, 0u);
    }
    populateAhead(std::span<std::byte>(reinterpret_cast<std::byte*>(buffer.get()), bytes));
    for (std::size_t k = 0; k < bytes; k += 4093) ASSERT_EQ(buffer.get()[k], 0x5a) << bytes;
  }
  EXPECT_EQ(allocateBuffer(SIZE_MAX - 10), nullptr);
}

}  // namespace
}  // namespace common
