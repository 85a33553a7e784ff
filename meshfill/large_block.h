// Memory for large arrays that are read at random: in blocks the system may back with huge
// pages, so that a million triangles visited in random order do not miss the address
// translation cache at nearly every visit, nor take a page fault per 4 KiB as they fill.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>

namespace meshfill {

// The size of a huge page on the systems this runs on; large blocks are aligned to it.
inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

struct LargeBlockFree {
  void operator()(void* block) const;
};

using LargeBlock = std::unique_ptr<void, LargeBlockFree>;

// An uninitialised block of at least bytes, aligned to a huge page and advised to be backed by
// huge pages where the system allows it. Throws std::bad_alloc when there is no memory.
LargeBlock allocateLargeBlock(std::size_t bytes);

// Asks the system to back the memory with pages now, zeroed and mapped for writing as a first
// write would, without reading or writing the contents: so it may run on another thread while
// the memory is in use, and the first writes later take no page faults. Only advice: where the
// system cannot, nothing happens.
void populateAhead(std::span<std::byte> memory);

// An allocator for std::vector that puts arrays of a huge page or more into large blocks and
// smaller ones where the default allocator would.
template <typename T>
struct LargeArrayAllocator {
  using value_type = T;

  LargeArrayAllocator() = default;
  template <typename U>
  LargeArrayAllocator(const LargeArrayAllocator<U>&) {}

  T* allocate(std::size_t n) {
    if (n > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
    if (n * sizeof(T) < kHugePageBytes) return std::allocator<T>().allocate(n);
    return static_cast<T*>(allocateLargeBlock(n * sizeof(T)).release());
  }
  void deallocate(T* array, std::size_t n) {
    if (n * sizeof(T) < kHugePageBytes) return std::allocator<T>().deallocate(array, n);
    LargeBlockFree()(array);
  }

  template <typename U>
  bool operator==(const LargeArrayAllocator<U>&) const {
    return true;
  }
};

}  // namespace meshfill
