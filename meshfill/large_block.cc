#include "meshfill/large_block.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace meshfill {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

}  // namespace

void LargeBlockFree::operator()(void* block) const { std::free(block); }

LargeBlock allocateLargeBlock(std::size_t bytes) {
  const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  if (rounded < bytes) throw std::bad_alloc();
  void* block = std::aligned_alloc(kHugePage, rounded);
  if (block == nullptr) throw std::bad_alloc();
  // Only advice: where huge pages are off or unknown the block is used as it is.
  (void)madvise(block, rounded, MADV_HUGEPAGE);
  return LargeBlock(block);
}

}  // namespace meshfill
