// A set of edges, each an unordered pair of nodes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "meshfill/node.h"

namespace meshfill {

// Small sets (the usual case) are searched linearly in a vector; from kFew edges on they are
// hashed into an open table: a drain that the set guards has flipped four edges per triangle,
// and a table of linked entries would allocate and free one block per edge.
class EdgeSet {
 public:
  void clear() {
    few_.clear();
    if (count_ == 0) return;
    // Clearing costs the table's size, not the count: after one huge drain every later clear
    // would wipe the huge table again, so a large one is given back instead.
    if (table_.size() > 1024) {
      table_ = std::vector<Key>();
    } else {
      std::fill(table_.begin(), table_.end(), Key{nullptr, nullptr});
    }
    count_ = 0;
  }

  bool contains(const Node* a, const Node* b) const {
    const Key edge = key(a, b);
    if (count_ != 0) return table_[slotOf(edge)] == edge;
    for (const Key& known : few_) {
      if (known == edge) return true;
    }
    return false;
  }

  void insert(const Node* a, const Node* b) {
    const Key edge = key(a, b);
    if (count_ == 0 && few_.size() < kFew) {
      few_.push_back(edge);
      return;
    }
    if (count_ == 0) {
      table_.assign(4 * kFew, Key{nullptr, nullptr});
      for (const Key& known : few_) place(known);
    }
    place(edge);
  }

 private:
  static constexpr std::size_t kFew = 32;
  using Key = std::pair<const Node*, const Node*>;

  static Key key(const Node* a, const Node* b) {
    return std::less<const Node*>()(a, b) ? Key{a, b} : Key{b, a};
  }

  // The slot that holds the edge, or the empty slot where its probe ends. The table is never
  // more than half full, so the probe ends.
  std::size_t slotOf(const Key& edge) const {
    const auto first = reinterpret_cast<std::uintptr_t>(edge.first);
    const auto second = reinterpret_cast<std::uintptr_t>(edge.second);
    const std::uint64_t hash = (first * 0x9E3779B97F4A7C15u ^ second) * 0xBF58476D1CE4E5B9u;
    const std::size_t mask = table_.size() - 1;
    std::size_t slot = static_cast<std::size_t>(hash >> 32) & mask;
    while (table_[slot].first != nullptr && table_[slot] != edge) slot = (slot + 1) & mask;
    return slot;
  }

  void place(const Key& edge) {
    Key& slot = table_[slotOf(edge)];
    if (slot == edge) return;
    slot = edge;
    if (++count_ * 2 > table_.size()) grow();
  }

  void grow() {
    std::vector<Key> old(2 * table_.size(), Key{nullptr, nullptr});
    old.swap(table_);
    for (const Key& edge : old) {
      if (edge.first != nullptr) table_[slotOf(edge)] = edge;
    }
  }

  std::vector<Key> few_;
  std::vector<Key> table_;  // a power of two long; empty slots hold two nulls
  std::size_t count_ = 0;   // edges in the table; 0 while the few are searched linearly
};

}  // namespace meshfill
