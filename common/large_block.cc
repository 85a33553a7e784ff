#include "common/large_block.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace common {

LargeBlock allocateLargeBlock(std::size_t bytes) noexcept {
  const std::size_t rounded = (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
  if (rounded < bytes) return nullptr;
  void* block = std::aligned_alloc(kHugePageBytes, rounded);
  if (block == nullptr) return nullptr;
  // Only advice: where huge pages are off or unknown the block is used as it is.
  (void)madvise(block, rounded, MADV_HUGEPAGE);
  return LargeBlock(block);
}

// A buffer's memory as malloc gave it is kept in the word before the buffer.
constexpr std::size_t kBufferHeader = alignof(std::max_align_t);

Buffer allocateBuffer(std::size_t bytes) noexcept {
  const bool large = bytes >= kLargeBufferBytes;
  // A large buffer's huge pages lie wholly inside the memory, or the system backs the last
  // one with small pages.
  const std::size_t whole =
      large ? (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes : bytes;
  const std::size_t room = kBufferHeader + (large ? kHugePageBytes : 0);
  if (whole < bytes || whole > SIZE_MAX - room) return nullptr;
  char* memory = static_cast<char*>(std::malloc(whole + room));
  if (memory == nullptr) return nullptr;
  auto start = reinterpret_cast<std::uintptr_t>(memory) + kBufferHeader;
  if (large) {
    start = (start + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
    (void)madvise(reinterpret_cast<void*>(start), whole, MADV_HUGEPAGE);  // only advice
  }
  char* buffer = reinterpret_cast<char*>(start);
  std::memcpy(buffer - sizeof memory, &memory, sizeof memory);
  return Buffer(buffer);
}

void ReleaseBuffer::operator()(char* buffer) const {
  if (buffer == nullptr) return;
  char* memory = nullptr;
  std::memcpy(&memory, buffer - sizeof memory, sizeof memory);
  std::free(memory);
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
