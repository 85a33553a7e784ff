#include "meshfill/hull_walk_guide.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "meshfill/predicates.h"

namespace meshfill {

namespace {

constexpr std::size_t kNoCorner = static_cast<std::size_t>(-1);
constexpr double kPi = 3.14159265358979323846;
// A turn below this many radians counts as going straight on: far above the rounding of the
// walk's angles (some 1e-8 near a straight line), far below the turns of any real corner.
constexpr double kStraight = 1e-6;

}  // namespace

HullWalkGuide::HullWalkGuide(const NodeStore& nodes, std::span<const NodeId> candidates,
                             std::vector<NodeId> hull)
    : hull_(std::move(hull)),
      cornerIndex_(nodes.size(), kNoCorner),
      ordered_(candidates.begin(), candidates.end()) {
  if (hull_.size() < 3) return;
  std::vector<const Node*> corners;
  corners.reserve(hull_.size());
  for (NodeId id : hull_) corners.push_back(&nodes[id]);
  fan_.build(corners);
  if (!fan_.usable()) return;
  for (std::size_t i = 0; i < hull_.size(); ++i) cornerIndex_[hull_[i]] = i;
  // The candidates by hull edge in front of them, each edge's in the order of points: counted,
  // then placed.
  std::vector<std::size_t> edgeOf(candidates.size());
  inFrontStart_.assign(hull_.size() + 1, 0);
  for (std::size_t ordinal = 0; ordinal < candidates.size(); ++ordinal) {
    const Node& e = nodes[candidates[ordinal]];
    edgeOf[ordinal] = fan_.wedgeOf(e.x, e.y);
    ++inFrontStart_[edgeOf[ordinal] + 1];
  }
  for (std::size_t edge = 0; edge < hull_.size(); ++edge) {
    inFrontStart_[edge + 1] += inFrontStart_[edge];
  }
  inFront_.resize(candidates.size());
  std::vector<std::size_t> filled(inFrontStart_.begin(), inFrontStart_.end() - 1);
  for (std::size_t ordinal = 0; ordinal < candidates.size(); ++ordinal) {
    inFront_[filled[edgeOf[ordinal]]++] = ordinal;
  }
}

bool HullWalkGuide::isCorner(NodeId id) const {
  return usable() && id < cornerIndex_.size() && cornerIndex_[id] != kNoCorner;
}

const std::vector<NodeId>& HullWalkGuide::near(const NodeStore& nodes, NodeId id) {
  const std::size_t n = hull_.size();
  const Node& f = nodes[id];
  // Edge i runs from hull[i] to hull[i + 1]; the walk, going clockwise, runs along it from
  // hull[i + 1] to hull[i]. From a corner it leaves along the edge that ends at it; from a point
  // near the border, along the edge in front of it.
  const std::size_t leaving =
      isCorner(id) ? (cornerIndex_[id] + n - 1) % n : fan_.wedgeOf(f.x, f.y);
  // A point can tie with the winner only when it lies within rounding of the line the walk
  // leaves along: in front of that edge, the edge behind, or further edges while the border
  // runs on almost straight, and one more.
  const Node& b = nodes[hull_[leaving]];
  const double heading = std::atan2(b.y - f.y, b.x - f.x);
  std::vector<std::size_t>& edges = edgeBuffer_;
  edges.assign({(leaving + 1) % n, leaving});
  for (std::size_t k = 1; k < n - 1; ++k) {
    const std::size_t edge = (leaving + n - k) % n;
    edges.push_back(edge);
    const Node& from = nodes[hull_[(edge + 1) % n]];
    const Node& to = nodes[hull_[edge]];
    double turn = heading - std::atan2(to.y - from.y, to.x - from.x);
    turn -= 2 * kPi * std::floor(turn / (2 * kPi));  // clockwise, in [0, 2 pi)
    if (turn > kStraight && turn < 2 * kPi - kStraight) break;
  }
  std::vector<std::size_t>& ordinals = ordinalBuffer_;
  ordinals.clear();
  for (std::size_t edge : edges) {
    ordinals.insert(ordinals.end(),
                    inFront_.begin() + static_cast<std::ptrdiff_t>(inFrontStart_[edge]),
                    inFront_.begin() + static_cast<std::ptrdiff_t>(inFrontStart_[edge + 1]));
  }
  std::sort(ordinals.begin(), ordinals.end());
  ordinals.erase(std::unique(ordinals.begin(), ordinals.end()), ordinals.end());
  nearBuffer_.clear();
  for (std::size_t ordinal : ordinals) nearBuffer_.push_back(ordered_[ordinal]);
  return nearBuffer_;
}

}  // namespace meshfill
