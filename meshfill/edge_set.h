// A set of edges, each an unordered pair of nodes.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "meshfill/node.h"

namespace meshfill {

// Small sets (the usual case) are searched linearly in a vector; from kFew edges on they are
// hashed.
class EdgeSet {
 public:
  void clear() {
    few.clear();
    if (many.empty()) return;
    // Clearing costs the table's size, not the count: after one huge drain every later clear
    // would wipe the huge table again, so a large one is given back instead.
    if (many.bucket_count() > 1024) {
      many = decltype(many)();
    } else {
      many.clear();
    }
  }

  bool contains(const Node* a, const Node* b) const {
    const Key edge = key(a, b);
    if (!many.empty()) return many.count(edge) != 0;
    for (const Key& known : few) {
      if (known == edge) return true;
    }
    return false;
  }

  void insert(const Node* a, const Node* b) {
    const Key edge = key(a, b);
    if (few.size() < kFew) {
      few.push_back(edge);
      return;
    }
    if (many.empty()) many.insert(few.begin(), few.end());
    many.insert(edge);
  }

 private:
  static constexpr std::size_t kFew = 32;
  using Key = std::pair<const Node*, const Node*>;
  struct Hash {
    std::size_t operator()(const Key& edge) const {
      const auto first = reinterpret_cast<std::uintptr_t>(edge.first);
      const auto second = reinterpret_cast<std::uintptr_t>(edge.second);
      return std::hash<std::uintptr_t>()(first * 0x9E3779B97F4A7C15u ^ second);
    }
  };

  static Key key(const Node* a, const Node* b) {
    return std::less<const Node*>()(a, b) ? Key{a, b} : Key{b, a};
  }

  std::vector<Key> few;
  std::unordered_set<Key, Hash> many;
};

}  // namespace meshfill
