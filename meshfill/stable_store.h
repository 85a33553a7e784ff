// Storage for the nodes and triangles of a triangulation: elements never move once stored, so
// the triangles may hold references to nodes and to one another for their whole life.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/large_block.h"
#include "meshfill/node.h"

namespace meshfill {

// Append-only; elements live in chunks that never move, so appending never moves one and costs
// one allocation per chunk, not per element. The first 65536 elements lie in chunks of 4096,
// 4096, 8192, 16384 and 32768 from the C library, every later one in chunks of 65536 that are
// large blocks (common/large_block.h): small runs stay small, large ones get memory suited to
// random visits (see bench/notes/meshfill.md). T must be trivially copyable and destructible.
template <typename T>
class StableStore {
 public:
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }

  T& operator[](std::size_t index) {
    const std::size_t number = chunkOf(index);
    return chunk(number)[index - chunkStart(number)];
  }
  const T& operator[](std::size_t index) const {
    const std::size_t number = chunkOf(index);
    return chunk(number)[index - chunkStart(number)];
  }

  // The index of an element of this store, in O(log number of chunks).
  std::size_t indexOf(const T* element) const {
    const std::less<const T*> before;
    auto above = std::upper_bound(
        byAddress_.begin(), byAddress_.end(), element,
        [&](const T* e, const ChunkStart& chunk) { return before(e, chunk.first); });
    if (above == byAddress_.begin()) return count_;
    const ChunkStart& chunk = *(above - 1);
    if (!before(element, chunk.first + chunkSize(chunk.number))) return count_;
    const std::size_t index =
        chunkStart(chunk.number) + static_cast<std::size_t>(element - chunk.first);
    return index < count_ ? index : count_;
  }

  // Allocates now the chunks that storing up to total elements needs, so that those are stored
  // without allocating, and returns the memory of the chunks it added: another thread may ask
  // the system to map it ahead of use (populateAhead). Throws std::bad_alloc, keeping the
  // chunks it got, when there is no memory.
  std::vector<std::span<std::byte>> reserve(std::size_t total) {
    std::vector<std::span<std::byte>> added;
    while (chunkStart(blocks_.size()) < total) {
      addChunk();
      const std::size_t number = blocks_.size() - 1;
      added.emplace_back(static_cast<std::byte*>(blocks_.back().get()),
                         sizeof(T) * chunkSize(number));
    }
    return added;
  }

  // Stores a copy of value at the end and returns the stored element.
  T& push_back(const T& value) {
    if (count_ == chunkStart(blocks_.size())) addChunk();
    T& slot = (*this)[count_];
    slot = value;
    ++count_;
    return slot;
  }

 private:
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
  static constexpr std::size_t kChunkBits = 16;
  static constexpr std::size_t kFirstBits = 12;
  // Chunks 0 to 4 hold the first 1 << kChunkBits elements; chunk 5 on, 1 << kChunkBits each.
  static constexpr std::size_t kSmallChunks = kChunkBits - kFirstBits + 1;

  static std::size_t chunkOf(std::size_t index) {
    if (index >> kChunkBits) return kSmallChunks - 1 + (index >> kChunkBits);
    return static_cast<std::size_t>(std::bit_width(index >> kFirstBits));
  }
  static std::size_t chunkStart(std::size_t number) {
    if (number >= kSmallChunks) return (number - (kSmallChunks - 1)) << kChunkBits;
    return number == 0 ? 0 : std::size_t{1} << (kFirstBits + number - 1);
  }
  static std::size_t chunkSize(std::size_t number) {
    return chunkStart(number + 1) - chunkStart(number);
  }

  struct ChunkStart {
    const T* first;
    std::size_t number;
  };

  T* chunk(std::size_t number) const { return static_cast<T*>(blocks_[number].get()); }

  void addChunk() {
    const std::size_t bytes = sizeof(T) * chunkSize(blocks_.size());
    // The small first chunks come from the C library; the full ones are large blocks.
    common::LargeBlock block = blocks_.size() < kSmallChunks
                                   ? common::LargeBlock(std::malloc(bytes))
                                   : common::allocateLargeBlock(bytes);
    if (block == nullptr) throw std::bad_alloc();
    blocks_.push_back(std::move(block));
    const ChunkStart added{chunk(blocks_.size() - 1), blocks_.size() - 1};
    byAddress_.insert(std::upper_bound(byAddress_.begin(), byAddress_.end(), added,
                                       [](const ChunkStart& a, const ChunkStart& b) {
                                         return std::less<const T*>()(a.first, b.first);
                                       }),
                      added);
  }

  std::vector<common::LargeBlock> blocks_;  // the chunks
  std::vector<ChunkStart> byAddress_;       // the chunks sorted by address, for indexOf
  std::size_t count_ = 0;
};

using NodeId = std::uint32_t;
inline constexpr NodeId kNoNode = UINT32_MAX;

// An ordered list of nodes of a NodeStore, linked through the store.
struct NodeList {
  NodeId head = kNoNode;
  NodeId tail = kNoNode;
  std::size_t count = 0;
};

// Nodes by id, each in at most one NodeList at a time. Moving a node from one list to another
// relinks its id in O(1); the Node itself stays where it is.
class NodeStore {
 public:
  // Stores the node, in no list yet, and returns its id.
  NodeId add(const Node& node) {
    if (nodes_.size() >= kNoNode) throw std::bad_alloc();
    const NodeId id = static_cast<NodeId>(nodes_.size());
    nodes_.push_back(node);
    links_.push_back(Link{kNoNode, kNoNode});
    return id;
  }

  Node& operator[](NodeId id) { return nodes_[id]; }
  const Node& operator[](NodeId id) const { return nodes_[id]; }
  std::size_t size() const { return nodes_.size(); }

  // The id after id in its list, kNoNode after the last.
  NodeId next(NodeId id) const { return links_[id].next; }

  void pushFront(NodeList& list, NodeId id) {
    links_[id] = Link{kNoNode, list.head};
    if (list.head != kNoNode)
      links_[list.head].prev = id;
    else
      list.tail = id;
    list.head = id;
    ++list.count;
  }

  void pushBack(NodeList& list, NodeId id) {
    links_[id] = Link{list.tail, kNoNode};
    if (list.tail != kNoNode)
      links_[list.tail].next = id;
    else
      list.head = id;
    list.tail = id;
    ++list.count;
  }

  // REQUIRES: id is in list.
  void unlink(NodeList& list, NodeId id) {
    const Link link = links_[id];
    if (link.prev != kNoNode)
      links_[link.prev].next = link.next;
    else
      list.head = link.next;
    if (link.next != kNoNode)
      links_[link.next].prev = link.prev;
    else
      list.tail = link.prev;
    links_[id] = Link{kNoNode, kNoNode};
    --list.count;
  }

 private:
  struct Link {
    NodeId prev;
    NodeId next;
  };

  StableStore<Node> nodes_;
  std::vector<Link, common::LargeArrayAllocator<Link>> links_;
};

}  // namespace meshfill
