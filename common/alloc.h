// Allocation of the programs' arrays with the failure reported as an error
// kind instead of an exception.
#pragma once

#include <cerrno>
#include <cstddef>
#include <new>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "common/mod_errors.h"

namespace common {

// Tests name one array whose next allocation fails (kind 1 paths cannot be
// provoked with huge sizes: with overcommit they summon the OOM killer).
// Empty in every real run.
inline std::string_view& failingAllocationForTest() {
  static std::string_view name;
  return name;
}

// Sizes array to max(count, 0) elements of value. Returns 0, or kMemoryError
// with errorMsg = name and errorCode = ENOMEM.
template <typename T, typename Allocator>
[[nodiscard]] int allocateArray(std::vector<T, Allocator>& array, long long count,
                                std::string_view name, const T& value = T()) {
  const std::size_t size = count > 0 ? static_cast<std::size_t>(count) : 0;
  if (!failingAllocationForTest().empty() && failingAllocationForTest() == name) {
    return fail(kMemoryError, ENOMEM, name);
  }
  try {
    array.assign(size, value);
  } catch (const std::bad_alloc&) {
    return fail(kMemoryError, ENOMEM, name);
  } catch (const std::length_error&) {
    return fail(kMemoryError, ENOMEM, name);
  }
  return kNoError;
}

}  // namespace common
