// Memory for the large arrays and buffers of the fast paths: blocks aligned to huge pages and
// advised to be backed by them, and advice to map pages ahead of their first write. Why this
// pays on the machines the programs run on: bench/notes/memory.md.
//
// One error convention: a function that cannot get memory returns null, and never throws. The
// only exception is LargeArrayAllocator, which throws std::bad_alloc because the standard
// containers it serves expect an allocator to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <vector>

namespace common {

// The size of a huge page on the systems this runs on; large blocks are aligned to it.
inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

// From this size on a buffer gets a whole huge page of its own: the memory it wastes is far
// cheaper than the faults of the pages it saves.
inline constexpr std::size_t kLargeBufferBytes = kHugePageBytes / 4;

struct FreeMemory {
  void operator()(void* memory) const { std::free(memory); }
};

using LargeBlock = std::unique_ptr<void, FreeMemory>;

// An uninitialised block of at least bytes, aligned to a huge page and advised to be backed by
// huge pages where the system allows it. Null when there is no memory.
LargeBlock allocateLargeBlock(std::size_t bytes) noexcept;

struct ReleaseBuffer {
  void operator()(char* buffer) const;
};

using Buffer = std::unique_ptr<char, ReleaseBuffer>;

// An uninitialised buffer of bytes, from malloc; from kLargeBufferBytes on it begins at a huge
// page boundary and is advised to be backed by huge pages. Unlike a large block it is not a
// mapping of its own: a buffer of the same size obtained after this one is released can take
// the same memory from the C library, whose pages are then mapped already. Null when there is
// no memory.
Buffer allocateBuffer(std::size_t bytes) noexcept;

// Asks the system to back the memory with pages now, zeroed and mapped for writing as a first
// write would, without reading or writing the contents: so it may run on another thread while
// the memory is in use, and the first writes later take no page faults. Only advice: where the
// system cannot, nothing happens.
void populateAhead(std::span<std::byte> memory);

// An allocator for std::vector that puts arrays of kFromBytes or more into large blocks and
// smaller ones where the default allocator would.
template <typename T, std::size_t kFromBytes = kHugePageBytes>
struct LargeArrayAllocator {
  using value_type = T;
  template <typename U>
  struct rebind {
    using other = LargeArrayAllocator<U, kFromBytes>;
  };

  LargeArrayAllocator() = default;
  template <typename U>
  LargeArrayAllocator(const LargeArrayAllocator<U, kFromBytes>&) {}

  T* allocate(std::size_t n) {
    if (n > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
    if (n * sizeof(T) < kFromBytes) return std::allocator<T>().allocate(n);
    T* array = static_cast<T*>(allocateLargeBlock(n * sizeof(T)).release());
    if (array == nullptr) throw std::bad_alloc();
    return array;
  }
  void deallocate(T* array, std::size_t n) {
    if (n * sizeof(T) < kFromBytes) return std::allocator<T>().deallocate(array, n);
    FreeMemory()(array);
  }

  template <typename U>
  bool operator==(const LargeArrayAllocator<U, kFromBytes>&) const {
    return true;
  }
};

// A vector that from kLargeBufferBytes on lives in a large block.
template <typename T>
using LargeVector = std::vector<T, LargeArrayAllocator<T, kLargeBufferBytes>>;

// A string that from kLargeBufferBytes on lives in a large block.
using LargeString =
    std::basic_string<char, std::char_traits<char>, LargeArrayAllocator<char, kLargeBufferBytes>>;

}  // namespace common
