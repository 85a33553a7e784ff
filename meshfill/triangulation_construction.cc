// Construction: the fan over the hull, randomised insertion and the Delaunay edge flips.
#include <algorithm>
#include <cmath>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <utility>

#include "common/large_block.h"
#include "meshfill/insertion_order.h"
#include "meshfill/pointclassify.h"
#include "meshfill/predicates.h"
#include "meshfill/triangulation.h"
#include "meshfill/walk_ahead.h"
#include "meshfill/walk_step.h"

namespace meshfill {

namespace {

bool leftAndRight(int first, int second) {
  return (first == kLeft && second == kRight) || (first == kRight && second == kLeft);
}

// True when the corner c (at position side against a->b) lies strictly inside the edge a-b while
// the other corner (at otherSide) lies off its line. The triangle of c then has zero area, as a
// point inserted exactly on an edge leaves one, and the triangle across the edge still spans
// the whole edge: the surface there would ignore c and jump along the edge. Flipping the edge
// always gives two proper triangles, so it is flipped whatever the circle test says.
bool onEdgeFacingCorner(int side, const Node& c, int otherSide, const Node& a, const Node& b) {
  return side == kBetween && !samePlace(c, a) && !samePlace(c, b) &&
         (otherSide == kLeft || otherSide == kRight);
}

}  // namespace

int Triangulation::build() {
  (void)buildCover();
  storeNodesInInsertionOrder();
  (void)addTrianglesByCover();
  return addRemainingTriangles();
}

int Triangulation::addTrianglesByCover() {
  if (cover.count <= 2) return kNothing;
  const std::size_t first = triangles.size();
  Node* h0 = &nodes[cover.head];
  hullHasArea = false;
  for (NodeId id = nodes.next(cover.head); nodes.next(id) != kNoNode; id = nodes.next(id)) {
    Node* hi = &nodes[id];
    Node* next = &nodes[nodes.next(id)];
    appendTriangle(h0, hi, next);
    if (orientationSign(*h0, *hi, *next) != 0) hullHasArea = true;
  }
  const std::size_t last = triangles.size();
  // Triangle (h0, hi, hi+1) meets the next one across h0-hi+1 and the previous one across h0-hi;
  // its edge hi-hi+1 is on the hull.
  for (std::size_t t = first; t < last; ++t) {
    Triangle& triangle = triangles[t];
    setNeighbours(triangle, nullptr, t + 1 < last ? &triangles[t + 1] : nullptr,
                  t > first ? &triangles[t - 1] : nullptr);
    pairs.push_back(TrianglesPair{&triangle, triangle.neighbours[1]});
  }
  // The cells divide the hull's own extent: truncated to whole numbers it could shrink to a
  // point (coordinates all inside [0, 1)) and every search would start from one cell.
  (void)cache.init(static_cast<std::int32_t>(std::min<std::size_t>(cover.count, INT32_MAX)), xMin,
                   xMax, yMin, yMax);
  for (std::size_t t = first; t < last; ++t) cache.addLink(&triangles[t]);
  drainPairs();
  return kDone;
}

int Triangulation::addRemainingTriangles() {
  if (triangles.empty() || points.count == 0) return kNothing;
  // One id per point: megabytes, on huge pages. The order depends on nothing the insertions do,
  // so it is drawn first and the look-ahead can work on the coming points.
  // Stored in insertion order, the points' ids follow the hull corners' one after another.
  const bool stored = pointsStoredInOrder;
  pointsStoredInOrder = false;
  common::LargeVector<NodeId> order;
  if (stored) {
    order.resize(points.count);
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = static_cast<NodeId>(cover.count + k);
  } else {
    order = pointsInInsertionOrder();
  }
  const std::size_t n = order.size();
  // The lists are put right after all insertions, in one pass each: moving each point from
  // points to cover as it goes in would visit its list neighbours, anywhere in memory.
  std::vector<bool> inserted(nodes.size(), false);
  const auto insertFound = [&](std::size_t j, int r, Triangle* t) {
    if (r == kDone) r = firstHoldingTriangle(nodes[order[j]], t);
    if (r == kDone) {
      inserted[order[j]] = true;
      cache.bulking();
      addNodeToTriangle(&nodes[order[j]], t);
    }
    return t;
  };
  Triangle* hint = nullptr;
  if (insertionOrder == InsertionOrder::kCurve) {
    // Each point lies near the one before: the search starts where that one went in, and only
    // the point itself, anywhere in memory, is asked for ahead.
    constexpr std::size_t kAheadNode = 8;
    hint = cache.nearbyLink(nodes[order[0]]);
    for (std::size_t j = 0; j < n; ++j) {
      if (j + kAheadNode < n) __builtin_prefetch(&nodes[order[j + kAheadNode]]);
      // Where a point goes does not depend on where its search starts.
      const int r = searchFrom(nodes[order[j]], hint, hint);
      hint = insertFound(j, r, hint);
    }
  } else {
    WalkAhead lookahead(cache, n, [&](std::size_t j) -> const Node& { return nodes[order[j]]; });
    for (std::size_t j = 0; j < n; ++j) {
      Triangle* start = lookahead.next(j);
      const Node& p = nodes[order[j]];
      const int r = start != nullptr ? searchFrom(p, start, hint) : searchTriangleForPoint(p, hint);
      hint = insertFound(j, r, hint);
    }
  }
  // The points that stayed out keep their order; the inserted follow the hull corners in cover
  // in the order they went in.
  if (stored) {
    // The list runs in the file's order, anywhere among the ids: walked link by link it is a
    // chain of misses (an eighth of a ten-million-point run). Each inserted point is taken out
    // instead, its own link read in the order of the ids, its neighbours' written independently.
    for (const NodeId id : order) {
      if (!inserted[id]) continue;
      nodes.unlink(points, id);
      nodes.pushBack(cover, id);
    }
    return kDone;
  }
  NodeList left;
  for (NodeId id = points.head; id != kNoNode;) {
    const NodeId next = nodes.next(id);
    if (!inserted[id]) nodes.pushBack(left, id);
    id = next;
  }
  points = left;
  for (const NodeId id : order) {
    if (inserted[id]) nodes.pushBack(cover, id);
  }
  return kDone;
}

common::LargeVector<NodeId> Triangulation::pointsInInsertionOrder() const {
  common::LargeVector<NodeId> ids;
  ids.reserve(points.count);
  for (NodeId id = points.head; id != kNoNode; id = nodes.next(id)) ids.push_back(id);
  return insertionOrder == InsertionOrder::kDrawn ? drawnOrder(ids) : curveOrder(nodes, ids);
}

void Triangulation::storeNodesInInsertionOrder() {
  if (insertionOrder != InsertionOrder::kCurve || !triangles.empty() || cover.count < 3 ||
      points.count == 0) {
    return;
  }
  const common::LargeVector<NodeId> order = pointsInInsertionOrder();
  const std::size_t total = nodes.size();
  common::LargeVector<NodeId> newId(total, kNoNode);
  NodeStore stored;
  for (NodeId id = cover.head; id != kNoNode; id = nodes.next(id)) {
    newId[id] = stored.add(nodes[id]);
  }
  constexpr std::size_t kAhead = 8;
  for (std::size_t k = 0; k < order.size(); ++k) {
    if (k + kAhead < order.size()) __builtin_prefetch(&nodes[order[k + kAhead]]);
    newId[order[k]] = stored.add(nodes[order[k]]);
  }
  // Every node is a corner or a point here; any other would keep its place after them.
  for (NodeId id = 0; stored.size() < total && id < total; ++id) {
    if (newId[id] == kNoNode) newId[id] = stored.add(nodes[id]);
  }
  NodeList storedCover, storedPoints;
  for (NodeId id = cover.head; id != kNoNode; id = nodes.next(id)) {
    stored.pushBack(storedCover, newId[id]);
  }
  for (NodeId id = points.head; id != kNoNode; id = nodes.next(id)) {
    stored.pushBack(storedPoints, newId[id]);
  }
  nodes = std::move(stored);
  pointsStoredInOrder = true;
  cover = storedCover;
  points = storedPoints;
  coverStart = &nodes[cover.tail];  // the last hull corner
#ifdef __GLIBC__
  // The C library keeps the old nodes' memory for later allocations, and the triangles' chunks
  // did not take it: without this, ten million points held 200 MB more to the end.
  (void)malloc_trim(0);
#endif
}

/*
 *             V0                         V0
 *            /  \                      / |  \
 *      U2   /    \   U1           Tc  /  N   \  Tb
 *          /  T   \        ->        / /   \  \
 *        V1 ------ V2              V1 -------- V2
 *             U0                        T
 */
void Triangulation::addNodeToTriangle(Node* node, Triangle* t) {
  // A node on a hull edge splits that edge: split as below, the triangle on the edge would
  // keep no area and no neighbour to flip it away with.
  for (int k = 0; k < 3; ++k) {
    const int i = (k + 1) % 3, j = (k + 2) % 3;
    if (t->neighbours[k] == nullptr &&
        pointClassify(*node, *t->nodes[i], *t->nodes[j]) == kBetween) {
      splitHullEdge(t, i, j, k, node);
      drainPairs();
      return;
    }
  }
  Node* v0 = t->nodes[0];
  Triangle* u1 = t->neighbours[1];
  Triangle* u2 = t->neighbours[2];
  Triangle* tb = appendTriangle(v0, node, t->nodes[2]);
  Triangle* tc = appendTriangle(v0, t->nodes[1], node);
  t->nodes[0] = node;
  if (u1 != nullptr) replaceNeighbour(*u1, t, tb);
  if (u2 != nullptr) replaceNeighbour(*u2, t, tc);
  setNeighbours(*tb, t, u1, tc);
  setNeighbours(*tc, t, tb, u2);
  t->neighbours[1] = tb;
  t->neighbours[2] = tc;
  cache.addLink(t);
  cache.addLink(tb);
  cache.addLink(tc);
  pairs.push_back(TrianglesPair{t, t->neighbours[0]});
  pairs.push_back(TrianglesPair{tb, u1});
  pairs.push_back(TrianglesPair{tc, u2});
  drainPairs();
}

/*
 *              v                              v
 *            /   \                          / | \
 *      w   /  T    \                      / T |Tn1\
 *        a -------- b        ->         a --- N --- b
 *               (hull)
 *
 * w, across b-v, moves from T to Tn1.
 */
void Triangulation::splitHullEdge(Triangle* t, int i, int j, int k, Node* n) {
  Node* b = t->nodes[j];
  Node* v = t->nodes[k];
  Triangle* w = t->neighbours[i];  // across b-v
  Triangle* tn1 = appendTriangle(v, b, n);
  setNeighbours(*tn1, nullptr, t, w);
  if (w != nullptr) replaceNeighbour(*w, t, tn1);
  t->neighbours[i] = tn1;
  t->nodes[j] = n;
  noteReshaped(*t);
  cache.addLink(t);
  cache.addLink(tn1);
  pairs.push_back(TrianglesPair{t, t->neighbours[j]});
  pairs.push_back(TrianglesPair{tn1, w});
  // The new edge from n to v, for when n rounded a hair off the edge.
  pairs.push_back(TrianglesPair{t, tn1});
}

void Triangulation::drainPairs() {
  flippedAway.clear();
  flipsInDrain = 0;
  while (!pairs.empty()) {
    const TrianglesPair pair = pairs.pop_front();
    // The pairs ahead touch triangles and corners anywhere in memory (the points go in in random
    // order): ask for them early, the triangle two ahead, and the corners of the one next and
    // the triangles beyond it, which its flip would relink.
    if (pairs.size() >= 2 && pairs[1].second != nullptr) __builtin_prefetch(pairs[1].second);
    if (!pairs.empty() && pairs[0].second != nullptr) {
      for (const Node* corner : pairs[0].second->nodes) __builtin_prefetch(corner);
      for (const Triangle* beyond : pairs[0].second->neighbours) {
        if (beyond != nullptr && beyond != pairs[0].first) __builtin_prefetch(beyond);
      }
    }
    deloneReform(pair);
  }
}

namespace {

// The slot of t that holds other, the highest if several do; -1 if none.
int neighbourSlot(const Triangle& t, const Triangle* other) {
  for (int k = 2; k >= 0; --k) {
    if (t.neighbours[k] == other) return k;
  }
  return -1;
}

// True when q lies strictly inside the circle through a, b and p, decided exactly; never when a,
// b, p lie on one line.
bool strictlyInCircle(const Node& a, const Node& b, const Node& p, const Node& q) {
  return orientationSign(a, p, b) * inCircleSign(a, p, b, q) > 0;
}

}  // namespace

/*
 *          A                        A
 *        / | \                    /   \
 *      /   |   \                /  t1   \
 *     Q t2 | t1 P      ->      Q ------- P
 *      \   |   /                \  t2   /
 *        \ | /                    \   /
 *          B                        B
 *
 * W, across B-P, moves from t1 to t2; X, across A-Q, from t2 to t1.
 */
int Triangulation::deloneReform(TrianglesPair pair) {
  Triangle* t1 = pair.first;
  Triangle* t2 = pair.second;
  if (t2 == nullptr) return kNothing;
  const int i1 = neighbourSlot(*t1, t2);
  const int i2 = neighbourSlot(*t2, t1);
  if (i1 < 0 || i2 < 0) return kNothing;
  const int a1 = i1 == 0 ? 1 : 0;
  const int b1 = i1 == 2 ? 1 : 2;
  Node* a = t1->nodes[a1];
  Node* b = t1->nodes[b1];
  Node* p = t1->nodes[i1];
  Node* q = t2->nodes[i2];
  const int a2 = findCorner(*t2, a);
  const int b2 = findCorner(*t2, b);
  // Linked triangles always share the edge; if rounding ever broke that, the flip would mix up
  // corners, so it is left out. (Operations that follow links all check this way.)
  if (a2 < 0 || b2 < 0 || a2 == i2 || b2 == i2) return kNothing;

  const int pSide = pointClassify(*p, *a, *b);
  const int qSide = pointClassify(*q, *a, *b);
  if (!onEdgeFacingCorner(pSide, *p, qSide, *a, *b) &&
      !onEdgeFacingCorner(qSide, *q, pSide, *a, *b)) {
    if (!leftAndRight(qSide, pSide)) return kNothing;
    // Only a point strictly inside the circle flips the edge. Most edges tested stay, so the
    // circle is asked before the other diagonal (with P and Q on either side of A-B, Q inside
    // the circle makes the quadrilateral convex anyway).
    if (!strictlyInCircle(*a, *b, *p, *q)) return kNothing;
    if (!leftAndRight(pointClassify(*a, *q, *p), pointClassify(*b, *q, *p))) return kNothing;
  }
  Triangle* w = t1->neighbours[a1];  // across B-P
  Triangle* x = t2->neighbours[b2];  // across A-Q
  // If A or B lies exactly on the line P-Q, the triangle next to it may already have the edge
  // P-Q; rounding in the side tests can miss that the quadrilateral is not convex there.
  Triangle* acrossAP = t1->neighbours[b1];
  if ((w != nullptr && findCorner(*w, q) >= 0) ||
      (acrossAP != nullptr && findCorner(*acrossAP, q) >= 0)) {
    return kNothing;
  }
  // Every test above is exact, and each flip lowers the triangulation lifted onto the paraboloid
  // z = x^2 + y^2 (the flip of an edge with a corner inside it too), so an edge that a flip
  // removed never comes back in the same drain and the drain ends. Should it ever not, the
  // flips past far more than any drain needs (four per triangle; a drain adds no triangle) keep
  // the edges they removed from coming back. Keeping them from the start cost a large drain a
  // quarter of its time, in a table far larger than the caches.
  if (flipsInDrain >= 4 * triangles.size() + 1024) {
    if (flippedAway.contains(p, q)) return kNothing;
    flippedAway.insert(a, b);
  }
  ++flipsInDrain;

  t1->nodes[b1] = q;
  t1->neighbours[i1] = x;
  t1->neighbours[a1] = t2;
  t2->nodes[a2] = p;
  t2->neighbours[i2] = w;
  t2->neighbours[b2] = t1;
  if (w != nullptr) replaceNeighbour(*w, t1, t2);
  if (x != nullptr) replaceNeighbour(*x, t2, t1);
  noteReshaped(*t1);
  noteReshaped(*t2);
  cache.addLink(t1);
  cache.addLink(t2);
  pairs.push_back(TrianglesPair{t1, t1->neighbours[i1]});
  pairs.push_back(TrianglesPair{t1, t1->neighbours[b1]});
  pairs.push_back(TrianglesPair{t2, t2->neighbours[i2]});
  pairs.push_back(TrianglesPair{t2, t2->neighbours[a2]});
  return kDone;
}

}  // namespace meshfill
