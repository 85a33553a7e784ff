#include "meshfill/large_block.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace meshfill {

void LargeBlockFree::operator()(void* block) const { std::free(block); }

LargeBlock allocateLargeBlock(std::size_t bytes) {
  const std::size_t rounded = (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
  if (rounded < bytes) throw std::bad_alloc();
  void* block = std::aligned_alloc(kHugePageBytes, rounded);
  if (block == nullptr) throw std::bad_alloc();
  // Only advice: where huge pages are off or unknown the block is used as it is.
  (void)madvise(block, rounded, MADV_HUGEPAGE);
  return LargeBlock(block);
}

}  // namespace meshfill
