#include "meshfill/hull_walk_guide.h"

#include <algorithm>

namespace meshfill {

namespace {

constexpr std::size_t kNoCorner = static_cast<std::size_t>(-1);

double cross(const Node& o, const Node& a, const Node& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

}  // namespace

HullWalkGuide::HullWalkGuide(const NodeStore& nodes, const std::vector<NodeId>& candidates,
                             NodeId start)
    : cornerIndex(nodes.size(), kNoCorner), ordered(candidates) {
  // The hull of the candidates and the start by the monotone chain, without points in line.
  std::vector<NodeId> sorted(candidates);
  sorted.push_back(start);
  std::sort(sorted.begin(), sorted.end(), [&](NodeId a, NodeId b) {
    return nodes[a].x < nodes[b].x || (nodes[a].x == nodes[b].x && nodes[a].y < nodes[b].y);
  });
  std::vector<NodeId> chain(2 * sorted.size());
  std::size_t k = 0;
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    while (k >= 2 && cross(nodes[chain[k - 2]], nodes[chain[k - 1]], nodes[sorted[i]]) <= 0) --k;
    chain[k++] = sorted[i];
  }
  for (std::size_t i = sorted.size() - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && cross(nodes[chain[k - 2]], nodes[chain[k - 1]], nodes[sorted[i]]) <= 0) {
      --k;
    }
    chain[k++] = sorted[i];
  }
  if (k < 4) return;  // fewer than three corners: no area
  hull.assign(chain.begin(), chain.begin() + static_cast<std::ptrdiff_t>(k - 1));
  std::vector<const Node*> corners;
  for (NodeId id : hull) corners.push_back(&nodes[id]);
  fan.build(corners);
  if (!fan.usable()) return;
  for (std::size_t i = 0; i < hull.size(); ++i) cornerIndex[hull[i]] = i;
  inFront.assign(hull.size(), {});
  for (std::size_t ordinal = 0; ordinal < candidates.size(); ++ordinal) {
    const Node& e = nodes[candidates[ordinal]];
    inFront[fan.wedgeOf(e.x, e.y)].push_back(ordinal);
  }
}

bool HullWalkGuide::isCorner(NodeId id) const {
  return usable() && id < cornerIndex.size() && cornerIndex[id] != kNoCorner;
}

NodeId HullWalkGuide::nextClockwise(NodeId id) const {
  const std::size_t n = hull.size();
  return hull[(cornerIndex[id] + n - 1) % n];
}

const std::vector<NodeId>& HullWalkGuide::near(NodeId id) {
  const std::size_t n = hull.size();
  // Edge i runs from hull[i] to hull[i + 1]; the one leaving the corner clockwise ends at it.
  const std::size_t leaving = (cornerIndex[id] + n - 1) % n;
  std::vector<std::size_t> ordinals;
  for (std::size_t edge : {(leaving + n - 1) % n, leaving, (leaving + 1) % n}) {
    ordinals.insert(ordinals.end(), inFront[edge].begin(), inFront[edge].end());
  }
  std::sort(ordinals.begin(), ordinals.end());
  ordinals.erase(std::unique(ordinals.begin(), ordinals.end()), ordinals.end());
  nearBuffer.clear();
  for (std::size_t ordinal : ordinals) nearBuffer.push_back(ordered[ordinal]);
  return nearBuffer;
}

}  // namespace meshfill
