// Construction: the hull walk, which finds the hull corners and puts them in cover.
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "common/large_block.h"
#include "meshfill/hull_fan.h"
#include "meshfill/hull_walk_guide.h"
#include "meshfill/pointclassify.h"
#include "meshfill/predicates.h"
#include "meshfill/strict_hull.h"
#include "meshfill/triangulation.h"
#include "meshfill/turn_order.h"

namespace meshfill {

void Triangulation::addHullCorner(NodeId id) {
  nodes.unlink(points, id);
  nodes.pushFront(cover, id);
  const Node& best = nodes[id];
  xMin = std::min(xMin, best.x);
  xMax = std::max(xMax, best.x);
  yMin = std::min(yMin, best.y);
  yMax = std::max(yMax, best.y);
  zMin = std::min(zMin, best.z);
  zMax = std::max(zMax, best.z);
}

namespace {

// Marks the points (by id) that lie inside the polygon of the extreme points in eight
// directions, deeper than a margin of 1e-6 of the extent's diagonal. A point strictly inside
// that polygon lies strictly inside the hull, so it can neither win nor tie a step of the hull
// walk; the margin lies far above the rounding of the side test in doubles (which is relative to
// the coordinates' differences, not to their size). Skipping them keeps the walk the same and
// makes each step cost the points near the hull only.
std::vector<bool> deepInside(const NodeStore& nodes, const NodeList& points) {
  std::vector<bool> deep(nodes.size(), false);
  if (points.count < 16) return deep;
  // Extreme points along +x, +x+y, +y, -x+y, -x, -x-y, -y, +x-y: counter-clockwise.
  constexpr double kDir[8][2] = {{1, 0},  {1, 1},   {0, 1},  {-1, 1},
                                 {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
  const Node* extreme[8] = {};
  double best[8];
  double lowX = 0, highX = 0, lowY = 0, highY = 0;
  for (NodeId id = points.head; id != kNoNode; id = nodes.next(id)) {
    const Node& e = nodes[id];
    for (int d = 0; d < 8; ++d) {
      const double v = kDir[d][0] * e.x + kDir[d][1] * e.y;
      if (extreme[d] == nullptr || v > best[d]) {
        extreme[d] = &e;
        best[d] = v;
      }
    }
    lowX = std::min(lowX, e.x);
    highX = std::max(highX, e.x);
    lowY = std::min(lowY, e.y);
    highY = std::max(highY, e.y);
  }
  const double margin = 1e-6 * std::hypot(highX - lowX, highY - lowY);
  if (!(margin > 0.0) || !std::isfinite(margin)) return deep;
  double length[8];
  for (int d = 0; d < 8; ++d) {
    const Node& a = *extreme[d];
    const Node& b = *extreme[(d + 1) % 8];
    length[d] = std::hypot(b.x - a.x, b.y - a.y);
  }
  for (NodeId id = points.head; id != kNoNode; id = nodes.next(id)) {
    const Node& e = nodes[id];
    bool inside = true;
    for (int d = 0; d < 8 && inside; ++d) {
      const Node& a = *extreme[d];
      const Node& b = *extreme[(d + 1) % 8];
      if (length[d] == 0.0) continue;
      inside = (b.x - a.x) * (e.y - a.y) - (e.x - a.x) * (b.y - a.y) > margin * length[d];
    }
    deep[id] = inside;
  }
  return deep;
}

// One step of the gift wrap: the walk goes round clockwise, always to the point that needs the
// smallest clockwise turn; ties go to the point farthest from the start, the later one weighed
// when equally far. Each corner is put in front, so cover reads counter-clockwise.
class WalkStepChoice {
 public:
  WalkStepChoice(const NodeStore& nodes, const NodeList& cover, NodeId start)
      : nodes_(nodes),
        s_(nodes[start]),
        start_(start),
        f_(nodes[cover.head]),
        // From the start, the walk goes on as if it had arrived heading in the -x direction.
        turns_(f_, cover.count >= 2 ? &nodes[nodes.next(cover.head)] : nullptr),
        // The start closes the hull with its own turn, but not before the hull has three
        // corners.
        startIsFullTurn_(cover.count <= 2),
        runningLeft_(f_.y == s_.y && f_.x <= s_.x) {  // along the bottom row, left of the start
    restart();
  }

  NodeId best() const { return best_; }
  bool bestIsFullTurn() const { return bestIsFullTurn_; }
  const TurnOrder& turns() const { return turns_; }

  // Forgets the points weighed so far.
  void restart() {
    best_ = start_;
    bestIsFullTurn_ = startIsFullTurn_;
  }

  void weigh(NodeId id) {
    const Node& e = nodes_[id];
    // From the start the walk first runs left along the bottom row, if there are points
    // there, passing some of them by. When it comes back along the bottom row from the
    // right, those it passed line up with the start, beyond it, and would win the tie with
    // the start (being farther from it): the walk would go on from them into the inside.
    // They lie on hull edges and are inserted later; copies of the start are never taken.
    if (e.y == s_.y && (e.x == s_.x || (e.x < s_.x && !runningLeft_))) return;
    const int order = turns_.compare(e, false, nodes_[best_], bestIsFullTurn_);
    if (order < 0 || (order == 0 && compareDistances(e, nodes_[best_], s_) >= 0)) {
      best_ = id;
      bestIsFullTurn_ = false;
    }
  }

 private:
  const NodeStore& nodes_;
  const Node& s_;
  NodeId start_;
  const Node& f_;
  TurnOrder turns_;
  bool startIsFullTurn_;
  bool runningLeft_;
  NodeId best_ = kNoNode;
  bool bestIsFullTurn_ = false;
};

}  // namespace

int Triangulation::buildCover() {
  if (points.count < 3) return kNothing;
  // The lowest point; a later exact copy of the current choice takes its place.
  NodeId start = points.head;
  for (NodeId id = nodes.next(start); id != kNoNode; id = nodes.next(id)) {
    const Node& e = nodes[id];
    if (e.y < nodes[start].y || samePlace(e, nodes[start])) start = id;
  }
  Node& s = nodes[start];
  xMin = xMax = s.x;
  yMin = yMax = s.y;
  zMin = zMax = s.z;
  const std::vector<bool> skip = deepInside(nodes, points);
  nodes.unlink(points, start);
  nodes.pushFront(cover, start);
  // Megabytes each for a round hull: on huge pages (see common/large_block.h).
  common::LargeVector<NodeId> candidates;
  for (NodeId id = points.head; id != kNoNode; id = nodes.next(id)) {
    if (!skip[id]) candidates.push_back(id);
  }
  std::vector<bool> taken(nodes.size(), false);
  // With few candidates, weighing them all at each step costs less than the guide.
  std::optional<HullWalkGuide> guide;
  if (candidates.size() >= walkGuideFrom) {
    const StrictHull hull = strictHull(nodes, candidates, start);
    if (walkAlongStrictHull(candidates, hull, start, taken)) return kDone;
    std::vector<NodeId> corners;
    corners.reserve(hull.corners.size());
    for (std::size_t ordinal : hull.corners) {
      corners.push_back(ordinal < candidates.size() ? candidates[ordinal] : start);
    }
    guide.emplace(nodes, candidates, std::move(corners));
  }

  // Gift wrapping, from where the walk along the hull stopped (if it ran): each step goes to
  // the point that needs the smallest clockwise turn (see WalkStepChoice).
  for (;;) {
    const NodeId here = cover.head;
    WalkStepChoice step(nodes, cover, start);
    // With a guide, only the points near the line the walk leaves along can win or tie, and
    // they are weighed in the order of points as below, so the step ends the same.
    bool decided = false;
    if (guide && guide->usable()) {
      for (NodeId id : guide->near(nodes, here)) {
        if (!taken[id]) step.weigh(id);
      }
      // Round a hull of many corners each step turns by far less than a quarter turn. The last
      // step, back to the start, and any step whose winner turns a quarter or more (a hull of
      // few corners) weigh every candidate after all.
      decided = step.best() != start && step.turns().belowQuarterTurn(nodes[step.best()]);
    }
    if (!decided) {
      step.restart();
      for (NodeId id = points.head; id != kNoNode; id = nodes.next(id)) {
        if (!skip[id]) step.weigh(id);
      }
    }
    if (step.best() == start) {
      finishCover(start);
      return kDone;
    }
    taken[step.best()] = true;
    addHullCorner(step.best());
  }
}

bool Triangulation::walkAlongStrictHull(std::span<const NodeId> candidates, const StrictHull& hull,
                                        NodeId start, std::vector<bool>& taken) {
  const std::size_t n = hull.corners.size();
  if (n < 3) return false;
  const auto idOf = [&](std::size_t ordinal) {
    return ordinal < candidates.size() ? candidates[ordinal] : start;
  };
  const auto corner = [&](std::size_t i) -> const Node& { return nodes[idOf(hull.corners[i])]; };
  common::LargeVector<const Node*> cornerNodes(n);
  for (std::size_t i = 0; i < n; ++i) cornerNodes[i] = &corner(i);
  HullFan fan;
  fan.build(cornerNodes);
  if (!fan.usable()) return false;
  // The points on the border that are not corners, by the edge that holds them (edge i runs
  // from corner i to corner i + 1); a copy of a corner lies on both its edges. The fan's wedge
  // may be off by one or two where a point's direction rounds next to a corner's.
  std::vector<bool> isCorner(candidates.size() + 1, false);
  for (std::size_t ordinal : hull.corners) isCorner[ordinal] = true;
  std::vector<std::pair<std::size_t, std::size_t>> onEdge;  // (edge, ordinal)
  for (std::size_t ordinal : hull.straight) {
    if (isCorner[ordinal]) continue;
    const Node& p = nodes[idOf(ordinal)];
    const std::size_t wedge = fan.wedgeOf(p.x, p.y);
    for (std::size_t k = n - 2; k <= n + 2; ++k) {
      const std::size_t edge = (wedge + k) % n;
      if (pointClassify(p, corner(edge), corner((edge + 1) % n)) == kBetween) {
        onEdge.emplace_back(edge, ordinal);
      }
    }
  }
  std::sort(onEdge.begin(), onEdge.end());
  onEdge.erase(std::unique(onEdge.begin(), onEdge.end()), onEdge.end());
  const auto firstOn = [&](std::size_t edge) {
    return std::lower_bound(onEdge.begin(), onEdge.end(), std::make_pair(edge, std::size_t{0}));
  };
  const auto pointsOn = [&](std::size_t edge, std::vector<std::size_t>& ordinals) {
    ordinals.assign({hull.corners[edge], hull.corners[(edge + 1) % n]});
    for (auto at = firstOn(edge); at != onEdge.end() && at->first == edge; ++at) {
      ordinals.push_back(at->second);
    }
    std::sort(ordinals.begin(), ordinals.end());
  };

  // The walk goes clockwise, so from corner i + 1 to corner i along edge i. It starts along the
  // edge that ends at the start, or along the edge that holds it (the bottom edge, when the
  // start lies inside it).
  const std::size_t startOrdinal = candidates.size();
  std::size_t edge = n;
  for (std::size_t i = 0; i < n && edge == n; ++i) {
    if (hull.corners[i] == startOrdinal) edge = (i + n - 1) % n;
  }
  for (std::size_t e = 0; e < onEdge.size() && edge == n; ++e) {
    if (onEdge[e].second == startOrdinal) edge = onEdge[e].first;
  }
  if (edge == n) return false;
  std::vector<std::size_t> ordinals;
  for (;;) {
    // Every point at the smallest turn from here lies on the edge ahead, between here and the
    // corner it runs to: the points off it lie on the inner side of its line, at larger turns.
    // So when the winner of the points on the edge lies ahead on it, it is the winner of all;
    // otherwise (the bottom row's rules passed them all by) the gift wrap takes over.
    const Node& here = nodes[cover.head];
    const Node& ahead = corner(edge);
    const NodeId aheadId = idOf(hull.corners[edge]);
    // From the corner behind along an edge that holds no other point, the corner ahead turns
    // least of all, and no other point ties with it: it wins unless it is the start or lies on
    // the start's row, where the rules of the bottom row may pass it by.
    const auto on = firstOn(edge);
    if ((on == onEdge.end() || on->first != edge) && aheadId != start && !taken[aheadId] &&
        ahead.y != nodes[start].y && samePlace(here, corner((edge + 1) % n))) {
      taken[aheadId] = true;
      addHullCorner(aheadId);
      edge = (edge + n - 1) % n;
      continue;
    }
    WalkStepChoice step(nodes, cover, start);
    pointsOn(edge, ordinals);
    for (std::size_t ordinal : ordinals) {
      const NodeId id = idOf(ordinal);
      if (id != start && !taken[id]) step.weigh(id);
    }
    const Node& best = nodes[step.best()];
    if (step.bestIsFullTurn() || samePlace(best, here) ||
        pointClassify(best, here, ahead) != kBetween) {
      return false;
    }
    if (step.best() == start) {
      // The corners the walk took bound the same polygon as the strict ones, some points in
      // line added: the fan is built already.
      coverStart = &nodes[start];
      coverFan = std::move(fan);
      return true;
    }
    taken[step.best()] = true;
    addHullCorner(step.best());
    if (samePlace(best, ahead)) edge = (edge + n - 1) % n;
  }
}

void Triangulation::finishCover(NodeId start) {
  coverStart = &nodes[start];
  common::LargeVector<const Node*> corners;
  for (NodeId id = cover.head;; id = nodes.next(id)) {
    corners.push_back(&nodes[id]);
    if (id == start) break;
  }
  coverFan.build(corners);
}

}  // namespace meshfill
