// Allocation of the programs' arrays with the failure reported as an error
// kind instead of an exception.
#pragma once

#include <cerrno>
#include <cstddef>
#include <new>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "common/large_block.h"
#include "common/mod_errors.h"

namespace common {

// Tests name one array whose next allocation fails (kind 1 paths cannot be
// provoked with huge sizes: with overcommit they summon the OOM killer).
// Empty in every real run.
inline std::string_view& failingAllocationForTest() {
  static std::string_view name;
  return name;
}

// Arrays from this size on have their pages mapped before they are filled.
inline constexpr std::size_t kPopulateFromBytes = std::size_t{64} << 10;

// Sizes array to max(count, 0) elements of value. Returns 0, or kMemoryError
// with errorMsg = name and errorCode = ENOMEM.
template <typename T, typename Allocator>
ErrorKind allocateArray(std::vector<T, Allocator>& array, long long count, std::string_view name,
                        const T& value = T()) {
  const std::size_t size = count > 0 ? static_cast<std::size_t>(count) : 0;
  if (!failingAllocationForTest().empty() && failingAllocationForTest() == name) {
    return fail(kMemoryError, ENOMEM, name);
  }
  try {
    array.clear();
    array.reserve(size);
    // The pages of a fresh array are mapped in one request instead of a fault each
    // (bench/notes/memory.md).
    if (size * sizeof(T) >= kPopulateFromBytes) {
      populateAhead(std::as_writable_bytes(std::span<T>(array.data(), size)));
    }
    array.assign(size, value);
  } catch (const std::bad_alloc&) {
    return fail(kMemoryError, ENOMEM, name);
  } catch (const std::length_error&) {
    return fail(kMemoryError, ENOMEM, name);
  }
  return kNoError;
}

}  // namespace common
