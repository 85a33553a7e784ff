/*
 * Runs up to 24 searches ahead of the insertions, interleaved so that their memory loads overlap.
 * Each call of next starts the walk of one more point at its cached hint and moves the other
 * pending walks on by one stage, where a stage reads what an earlier one prefetched. The walks
 * share a ring indexed by j modulo its size, so next must be called for consecutive j from 0, or a
 * slot would hold another point's walk.
 */
#include "meshfill/insertion_lookahead.h"

#include "meshfill/walk_step.h"

namespace meshfill {

namespace {

// Touches the first and the last byte, since a triangle may straddle a cache line boundary.
void prefetchTriangle(const Triangle* t) {
  __builtin_prefetch(t);
  __builtin_prefetch(reinterpret_cast<const char*>(t) + sizeof(Triangle) - 1);
}

}  // namespace

void InsertionLookahead::advance(Walk& walk, std::size_t j) const {
  switch (walk.stage) {
    case Stage::kCorners:
      for (const Node* corner : walk.at->nodes) __builtin_prefetch(corner);
      walk.stage = Stage::kStep;
      return;
    case Stage::kStep: {
      Triangle* next = stepTowards(point(j), walk.at);
      // Getting the same triangle back ends the walk; a move takes two rounds, one for the corners
      // and one for the step.
      if (next == walk.at) {
        walk.stage = Stage::kNeighbours;  // arrived, or stopped where the search goes on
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
        // The triangle across from walk.at is walk.at itself, which is already loaded.
        for (const Triangle* far : neighbour->neighbours) {
          if (far != nullptr && far != walk.at) prefetchTriangle(far);
        }
      }
      walk.stage = Stage::kSecondCorners;
      return;
    case Stage::kSecondRing:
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

void InsertionLookahead::startWalk(std::size_t j) {
  Walk& walk = walks[j % kRing];
  Triangle* const* cell = cache.cellOf(point(j));
  walk.at = cell != nullptr ? *cell : nullptr;
  // A walk without a hint starts out done, so advance does not dereference its null triangle.
  walk.stage = walk.at != nullptr ? Stage::kCorners : Stage::kDone;
  if (walk.at != nullptr) prefetchTriangle(walk.at);
}

Triangle* InsertionLookahead::next(std::size_t j) {
  const std::size_t n = order.size();
  if (j + kAheadNode < n) __builtin_prefetch(&point(j + kAheadNode));
  if (j + kAheadCell < n) {
    if (Triangle* const* cell = cache.cellOf(point(j + kAheadCell))) __builtin_prefetch(cell);
  }
  if (j == 0) {
    for (std::size_t first = 0; first < kAheadWalk && first < n; ++first) startWalk(first);
  }
  if (j + kAheadWalk < n) startWalk(j + kAheadWalk);
  // The walk just started at j + 24 is left out, giving its prefetch until the next call. Point 30
  // starts at j = 6 and is advanced at j = 7 to 29, 23 rounds; point 0 gets none and is returned
  // at its hint.
  for (std::size_t ahead = 1; ahead < kAheadWalk && j + ahead < n; ++ahead) {
    advance(walks[(j + ahead) % kRing], j + ahead);
  }
  return walks[j % kRing].at;
}

}  // namespace meshfill
