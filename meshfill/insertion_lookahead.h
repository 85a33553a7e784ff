// Works ahead of the insertions of the construction: the points go in in pseudo-random order,
// so every insertion starts where nothing is in the processor's caches, and each load (the
// point, its cell of the search cache, the hinted triangle, its corners, the next triangle of
// the walk, and once there the neighbours that the first flips test) waits on the one before.
// Doing those steps for the coming points a few insertions early, one round of loads per point
// and insertion, overlaps the waits.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "meshfill/searchcache.h"
#include "meshfill/stable_store.h"
#include "meshfill/triangle.h"

namespace meshfill {

// Only reads the triangulation. The walks it starts run on a triangulation that the insertions
// between change; where one ends is a starting place for the search, never an answer.
class InsertionLookahead {
 public:
  // order: the node ids in the order of insertion; all three must outlive this object.
  InsertionLookahead(const NodeStore& nodes, const SearchCache& cache,
                     const std::vector<NodeId>& order)
      : nodes(nodes), cache(cache), order(order) {}

  // Does the work ahead of insertion j (call for j = 0, 1, 2, ... in turn) and returns where
  // the search for order[j] may start: near the point, or null when there is no guess.
  Triangle* next(std::size_t j);

 private:
  static constexpr std::size_t kAheadNode = 36;  // ask for the point
  static constexpr std::size_t kAheadCell = 30;  // ask for its cell
  static constexpr std::size_t kAheadWalk = 24;  // take the cell's hint and walk from there
  static constexpr std::size_t kRing = 32;       // more than kAheadWalk, a power of two

  // What the walk of a point asks for next.
  enum class Stage {
    kCorners,
    kStep,
    kNeighbours,
    kTheirCorners,
    kSecondRing,
    kSecondCorners,
    kDone
  };

  struct Walk {
    Triangle* at = nullptr;  // where the walk is; its lines have been asked for
    Stage stage = Stage::kDone;
  };

  const Node& point(std::size_t j) const { return nodes[order[j]]; }
  // Starts the walk of the point j at the hint of its cell.
  void startWalk(std::size_t j);
  // One round of loads' worth of work on the walk of the point j.
  void advance(Walk& walk, std::size_t j) const;

  const NodeStore& nodes;
  const SearchCache& cache;
  const std::vector<NodeId>& order;
  std::array<Walk, kRing> walks{};
};

}  // namespace meshfill
