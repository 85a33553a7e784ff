// Work on a second core where the run may have one: the grid's read beside the build, the
// triangles' memory mapped ahead, part of the grid's blocks.
#pragma once

#include <system_error>
#include <thread>
#include <utility>

namespace meshfill {

// Runs work on a thread of its own; where the system gives no thread, or the run may start
// none (allowed false), the returned one is not joinable and the caller does the work itself or
// goes without it.
template <typename Work>
std::jthread threadIfAny(bool allowed, Work work) {
  if (!allowed) return std::jthread();
  try {
    return std::jthread(std::move(work));
  } catch (const std::system_error&) {
    return std::jthread();
  }
}

}  // namespace meshfill
