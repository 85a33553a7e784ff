#include "common/large_block.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace common {

LargeBlock allocateLargeBlock(std::size_t bytes) {
  const std::size_t rounded = (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
  if (rounded < bytes) throw std::bad_alloc();
  void* block = std::aligned_alloc(kHugePageBytes, rounded);
  if (block == nullptr) throw std::bad_alloc();
  // Only advice: where huge pages are off or unknown the block is used as it is.
  (void)madvise(block, rounded, MADV_HUGEPAGE);
  return LargeBlock(block);
}

Buffer allocateBuffer(std::size_t bytes) noexcept {
  if (bytes < kLargeBufferBytes)
    return Buffer(static_cast<char*>(std::malloc(bytes > 0 ? bytes : 1)));
  try {
    return Buffer(static_cast<char*>(allocateLargeBlock(bytes).release()));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void populateAhead(std::span<std::byte> memory) {
#ifdef MADV_POPULATE_WRITE
  // madvise takes whole pages; a start inside a page is moved down to the page's start.
  const auto start = reinterpret_cast<std::uintptr_t>(memory.data());
  const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  if (memory.empty() || page == 0 || (page & (page - 1)) != 0) return;
  const std::uintptr_t first = start & ~(page - 1);
  (void)madvise(reinterpret_cast<void*>(first), start - first + memory.size(), MADV_POPULATE_WRITE);
#else
  (void)memory;
#endif
}

}  // namespace common
