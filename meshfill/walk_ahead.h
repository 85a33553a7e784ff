// Works ahead of a run of point searches whose points are known in advance: a few searches
// early, it asks the memory for what each coming search will load (the point, its cell of the
// search cache, the hinted triangle and the triangles of the walk from it), one step per search,
// so that the loads of several searches overlap instead of each waiting on the one before. Why
// it pays, and the distances: see bench/notes/meshfill.md.
#pragma once

#include <array>
#include <cstddef>

#include "meshfill/searchcache.h"
#include "meshfill/triangle.h"
#include "meshfill/walk_step.h"

namespace meshfill {

// Only reads the triangulation. The walks it starts run on a triangulation that the work
// between may change; where one ends is a starting place for a search, never an answer.
// PointAt: a callable giving the const Node& of search j. kNeighboursToo: once a walk has
// arrived, also ask for the triangles around its end and beyond them, which an insertion's
// flips test first; a search that only reads the triangle it finds leaves them out.
template <typename PointAt, bool kNeighboursToo = true>
class WalkAhead {
 public:
  // count searches, the j-th for pointAt(j); cache must outlive this object.
  WalkAhead(const SearchCache& cache, std::size_t count, PointAt pointAt)
      : cache_(cache), count_(count), pointAt_(pointAt) {}

  // Does the work ahead of search j (call for j = 0, 1, 2, ... in turn) and returns where the
  // search for pointAt(j) may start: near the point, or null when there is no guess.
  Triangle* next(std::size_t j) {
    if (j + kAheadNode < count_) __builtin_prefetch(&pointAt_(j + kAheadNode));
    if (j + kAheadCell < count_) {
      if (Triangle* const* cell = cache_.cellOf(pointAt_(j + kAheadCell))) __builtin_prefetch(cell);
    }
    if (j == 0) {
      for (std::size_t first = 0; first < kAheadWalk && first < count_; ++first) start(first);
    }
    if (j + kAheadWalk < count_) start(j + kAheadWalk);
    for (std::size_t ahead = 1; ahead < kAheadWalk && j + ahead < count_; ++ahead) {
      advance(walks_[(j + ahead) % kRing], j + ahead);
    }
    return walks_[j % kRing].at;
  }

 private:
  static constexpr std::size_t kAheadNode = 36;  // ask for the point
  static constexpr std::size_t kAheadCell = 30;  // ask for its cell
  static constexpr std::size_t kAheadWalk = 24;  // take the cell's hint and walk from there
  static constexpr std::size_t kRing = 32;       // more than kAheadWalk, a power of two

  // What the walk of a point asks for next.
  enum class Stage { kCorners, kStep, kNeighbours, kTheirCorners, kSecondCorners, kDone };

  struct Walk {
    Triangle* at = nullptr;  // where the walk is; its lines have been asked for
    Stage stage = Stage::kDone;
  };

  static void prefetchTriangle(const Triangle* t) {
    __builtin_prefetch(t);
    __builtin_prefetch(reinterpret_cast<const char*>(t) + sizeof(Triangle) - 1);
  }

  // Starts the walk of the point j at the hint of its cell.
  void start(std::size_t j) {
    Walk& walk = walks_[j % kRing];
    Triangle* const* cell = cache_.cellOf(pointAt_(j));
    walk.at = cell != nullptr ? *cell : nullptr;
    walk.stage = walk.at != nullptr ? Stage::kCorners : Stage::kDone;
    if (walk.at != nullptr) prefetchTriangle(walk.at);
  }

  // One round of loads' worth of work on the walk of the point j.
  void advance(Walk& walk, std::size_t j) const {
    switch (walk.stage) {
      case Stage::kCorners:
        for (const Node* corner : walk.at->nodes) __builtin_prefetch(corner);
        walk.stage = Stage::kStep;
        return;
      case Stage::kStep: {
        Triangle* next = stepTowards(pointAt_(j), walk.at);
        if (next == walk.at) {
          // Arrived, or stopped where the search goes on.
          walk.stage = kNeighboursToo ? Stage::kNeighbours : Stage::kDone;
          return;
        }
        walk.at = next;
        walk.stage = Stage::kCorners;
        prefetchTriangle(next);
        return;
      }
      case Stage::kNeighbours:
        for (const Triangle* neighbour : walk.at->neighbours) {
          if (neighbour != nullptr) prefetchTriangle(neighbour);
        }
        walk.stage = Stage::kTheirCorners;
        return;
      case Stage::kTheirCorners:
        for (const Triangle* neighbour : walk.at->neighbours) {
          if (neighbour == nullptr) continue;
          for (const Node* corner : neighbour->nodes) __builtin_prefetch(corner);
          for (const Triangle* far : neighbour->neighbours) {
            if (far != nullptr && far != walk.at) prefetchTriangle(far);
          }
        }
        walk.stage = Stage::kSecondCorners;
        return;
      case Stage::kSecondCorners:
        for (const Triangle* neighbour : walk.at->neighbours) {
          if (neighbour == nullptr) continue;
          for (const Triangle* far : neighbour->neighbours) {
            if (far == nullptr || far == walk.at) continue;
            for (const Node* corner : far->nodes) __builtin_prefetch(corner);
          }
        }
        walk.stage = Stage::kDone;
        return;
      case Stage::kDone:
        return;
    }
  }

  const SearchCache& cache_;
  std::size_t count_;
  PointAt pointAt_;
  std::array<Walk, kRing> walks_{};
};

}  // namespace meshfill
