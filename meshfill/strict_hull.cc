#include "meshfill/strict_hull.h"

#include <algorithm>
#include <cstdint>

#include "common/large_block.h"
#include "meshfill/predicates.h"

namespace meshfill {

// Why every point on the border but the corners is dropped at a straight turn: a point p inside
// a hull edge is pushed when its turn comes and must be popped, since the chain ends with the
// corners only. On the half of the chain that holds the edge, the point before p on the chain
// and the point that pops it lie on the edge's line or on its inner side, one before p and one
// after it in the order of the sort; the turn at p is then to the left or exactly straight, and
// it is straight only when both lie on the line. A copy of a point next to it in the sort makes
// a straight turn with any third point.
StrictHull strictHull(const NodeStore& nodes, std::span<const NodeId> ids, NodeId extra) {
  struct Sorted {
    double x;
    double y;
    NodeId id;
    std::uint32_t ordinal;  // ids hold fewer than kNoNode nodes
  };
  // Tens of megabytes for a round hull: on huge pages, which fault once where small pages fault
  // hundreds of times (see common/large_block.h).
  common::LargeVector<Sorted> sorted;
  sorted.reserve(ids.size() + 1);
  for (std::size_t ordinal = 0; ordinal < ids.size(); ++ordinal) {
    const Node& e = nodes[ids[ordinal]];
    sorted.push_back(Sorted{e.x, e.y, ids[ordinal], static_cast<std::uint32_t>(ordinal)});
  }
  sorted.push_back(
      Sorted{nodes[extra].x, nodes[extra].y, extra, static_cast<std::uint32_t>(ids.size())});
  std::sort(sorted.begin(), sorted.end(), [](const Sorted& a, const Sorted& b) {
    return a.x < b.x || (a.x == b.x && (a.y < b.y || (a.y == b.y && a.id < b.id)));
  });
  StrictHull hull;
  // Places in sorted: the chain's points in a sixth of the memory that copies would take.
  common::LargeVector<std::uint32_t> chain(2 * sorted.size());
  // Whether chain[k - 1] stays when next comes; noted when it goes at a straight turn.
  const auto stays = [&](std::uint32_t before, std::uint32_t last, std::size_t next) {
    const Sorted& a = sorted[before];
    const Sorted& b = sorted[last];
    const Sorted& c = sorted[next];
    const int sign = orientationSign(Node{a.x, a.y, 0.0}, Node{b.x, b.y, 0.0}, Node{c.x, c.y, 0.0});
    if (sign == 0) hull.straight.push_back(b.ordinal);
    return sign > 0;
  };
  std::size_t k = 0;
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    while (k >= 2 && !stays(chain[k - 2], chain[k - 1], i)) --k;
    chain[k++] = static_cast<std::uint32_t>(i);
  }
  for (std::size_t i = sorted.size() - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && !stays(chain[k - 2], chain[k - 1], i)) --k;
    chain[k++] = static_cast<std::uint32_t>(i);
  }
  if (k < 4) return hull;  // fewer than three corners: no area
  hull.corners.resize(k - 1);
  for (std::size_t i = 0; i + 1 < k; ++i) hull.corners[i] = sorted[chain[i]].ordinal;
  return hull;
}

}  // namespace meshfill
