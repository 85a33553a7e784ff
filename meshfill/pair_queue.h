// The edges waiting for the Delaunay check, first in first out.
#pragma once

#include <cstddef>

#include "common/large_block.h"
#include "meshfill/triangle.h"

namespace meshfill {

// A ring in one block that doubles when full: a drain pushes and takes millions of pairs, and a
// double-ended queue spent more on its blocks than on the pairs. A large ring is given back when
// it runs empty, so one huge drain (the fan over a round hull) does not keep its memory for the
// rest of the run. Such a ring takes megabytes: on huge pages (see common/large_block.h).
class PairQueue {
 public:
  bool empty() const { return count_ == 0; }
  std::size_t size() const { return count_; }
  // The pair k places from the front; REQUIRES: k < size().
  const TrianglesPair& operator[](std::size_t k) const { return ring_[(head_ + k) & mask()]; }

  void push_back(const TrianglesPair& pair) {
    if (count_ == ring_.size()) grow();
    ring_[(head_ + count_) & mask()] = pair;
    ++count_;
  }

  // REQUIRES: !empty().
  TrianglesPair pop_front() {
    const TrianglesPair pair = ring_[head_];
    head_ = (head_ + 1) & mask();
    if (--count_ == 0 && ring_.size() > kKeptSize) clear();
    return pair;
  }

  void clear() {
    if (ring_.size() > kKeptSize) ring_ = common::LargeVector<TrianglesPair>();
    head_ = 0;
    count_ = 0;
  }

 private:
  static constexpr std::size_t kKeptSize = 4096;
  std::size_t mask() const { return ring_.size() - 1; }
  void grow() {
    common::LargeVector<TrianglesPair> larger(ring_.empty() ? 64 : 2 * ring_.size());
    for (std::size_t k = 0; k < count_; ++k) larger[k] = (*this)[k];
    ring_.swap(larger);
    head_ = 0;
  }

  common::LargeVector<TrianglesPair> ring_;  // a power of two long, or empty
  std::size_t head_ = 0;
  std::size_t count_ = 0;
};

}  // namespace meshfill
