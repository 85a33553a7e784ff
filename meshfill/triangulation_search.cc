// Point location and the value of the triangulated surface at a point.
#include <algorithm>
#include <cmath>

#include "meshfill/pointclassify.h"
#include "meshfill/triangulation.h"
#include "meshfill/walk_step.h"

namespace meshfill {

int Triangulation::pointInTriangle(const Node& p, const Triangle& t) const {
  const Node& v0 = *t.nodes[0];
  const Node& v1 = *t.nodes[1];
  const Node& v2 = *t.nodes[2];
  if ((p.x < v0.x && p.x < v1.x && p.x < v2.x) || (p.x > v0.x && p.x > v1.x && p.x > v2.x) ||
      (p.y < v0.y && p.y < v1.y && p.y < v2.y) || (p.y > v0.y && p.y > v1.y && p.y > v2.y)) {
    return kNothing;
  }
  if (samePlace(p, v0) || samePlace(p, v1) || samePlace(p, v2)) return kOnCorner;
  const int g = pointClassify(p, v0, v1);
  const int h = pointClassify(p, v1, v2);
  const int l = pointClassify(p, v2, v0);
  // Both all-left and all-right count, as the corners may run either way round.
  if ((g == kLeft && h == kLeft && l == kLeft) || (g == kRight && h == kRight && l == kRight) ||
      g == kBetween || h == kBetween || l == kBetween) {
    return kDone;
  }
  return kNothing;
}

Triangle* Triangulation::walkTowards(const Node& p, Triangle* t) const {
  // Each step crosses an edge that has the point strictly on its far side, so on a Delaunay
  // triangulation the walk heads straight for the point. Rounding or a triangle of zero area
  // can stop it short; the caller then searches breadth-first.
  const std::size_t maxSteps = 64 + 4 * static_cast<std::size_t>(std::sqrt(triangles.size()));
  for (std::size_t step = 0; step < maxSteps; ++step) {
    Triangle* next = stepTowards(p, t);
    if (next == t) return t;
    t = next;
  }
  return t;
}

int Triangulation::searchTriangleForPoint(const Node& p, Triangle*& t) {
  Triangle* start = cache.nearbyLink(p);
  return searchFrom(p, start != nullptr ? start : t, t);
}

int Triangulation::searchFrom(const Node& p, Triangle* start, Triangle*& t) {
  t = start;
  if (t == nullptr) {
    for (std::size_t index = 0; index < triangles.size(); ++index) {
      t = &triangles[index];
      const int r = pointInTriangle(p, *t);
      if (r != kNothing) return r;
    }
    return kNothing;
  }
  const int r = walkToPoint(p, t);
  if (r != kNothing) return r;
  return searchBreadthFirst(p, t);
}

int Triangulation::walkToPoint(const Node& p, Triangle*& t) const {
  const int r = pointInTriangle(p, *t);
  if (r != kNothing) return r;
  t = walkTowards(p, t);
  return pointInTriangle(p, *t);
}

int Triangulation::searchBreadthFirst(const Node& p, Triangle*& t) {
  // A triangle counts as visited when its market equals currentMarket, so nothing needs
  // clearing between searches. Empty links are not queued.
  updateCurrentMarket();
  t->market = currentMarket;
  searchQueue.clear();
  for (Triangle* neighbour : t->neighbours) {
    if (neighbour != nullptr) searchQueue.push_back(TrianglesPair{t, neighbour});
  }
  for (std::size_t head = 0; head < searchQueue.size(); ++head) {
    const TrianglesPair pair = searchQueue[head];
    Triangle* to = pair.second;
    if (to->market == currentMarket) continue;
    to->market = currentMarket;
    t = to;
    const int r = pointInTriangle(p, *to);
    if (r != kNothing) return r;
    for (Triangle* neighbour : to->neighbours) {
      if (neighbour != nullptr && neighbour != pair.first) {
        searchQueue.push_back(TrianglesPair{to, neighbour});
      }
    }
  }
  return kNothing;
}

namespace {

// True when p lies on an edge of t (not at a corner) or t has zero area: then another triangle
// may hold p as well.
bool mayHaveTwin(const Node& p, const Triangle& t) {
  const Node& v0 = *t.nodes[0];
  const Node& v1 = *t.nodes[1];
  const Node& v2 = *t.nodes[2];
  return orientationSign(v0, v1, v2) == 0 || pointClassify(p, v0, v1) == kBetween ||
         pointClassify(p, v1, v2) == kBetween || pointClassify(p, v2, v0) == kBetween;
}

}  // namespace

int Triangulation::firstHoldingTriangle(const Node& p, Triangle*& t) {
  if (!mayHaveTwin(p, *t)) return kDone;
  // The triangles that hold p are connected through their links: flood over them. A triangle
  // with area goes before one without: a point given to a triangle of zero area would become a
  // corner of no triangle with area, and the surface would pass it by.
  const auto flat = [](const Triangle& holder) {
    return orientationSign(*holder.nodes[0], *holder.nodes[1], *holder.nodes[2]) == 0;
  };
  updateCurrentMarket();
  t->market = currentMarket;
  Triangle* first = t;
  bool firstFlat = flat(*t);
  std::size_t firstIndex = triangles.indexOf(t);
  searchQueue.clear();
  searchQueue.push_back(TrianglesPair{nullptr, t});
  for (std::size_t head = 0; head < searchQueue.size(); ++head) {
    Triangle* holder = searchQueue[head].second;
    for (Triangle* neighbour : holder->neighbours) {
      if (neighbour == nullptr || neighbour->market == currentMarket) continue;
      neighbour->market = currentMarket;
      const int r = pointInTriangle(p, *neighbour);
      if (r == kNothing) continue;
      if (r == kOnCorner) {
        t = neighbour;
        return kOnCorner;
      }
      searchQueue.push_back(TrianglesPair{holder, neighbour});
      const bool neighbourFlat = flat(*neighbour);
      const std::size_t index = triangles.indexOf(neighbour);
      if (neighbourFlat < firstFlat || (neighbourFlat == firstFlat && index < firstIndex)) {
        first = neighbour;
        firstFlat = neighbourFlat;
        firstIndex = index;
      }
    }
  }
  t = first;
  return pointInTriangle(p, *t);
}

bool Triangulation::pointInCover(const Node& p) const {
  if (coverStart == nullptr) return false;
  if (samePlace(p, *coverStart)) return true;
  if (coverFan.usable()) {
    // The hull is convex: clearly outside one edge is outside; clearly inside the edge in front
    // and the two next to it (the wedge found may be one off) is inside. Only points within
    // rounding of the border go through the full test.
    if (coverFan.insideCore(p)) return true;
    const std::size_t n = coverFan.size();
    const std::size_t i = coverFan.wedgeOf(p.x, p.y);
    const int side = coverFan.clearSide(p, i);
    if (side < 0) return false;
    if (side > 0 && coverFan.clearSide(p, i + n - 1) > 0 && coverFan.clearSide(p, i + 1) > 0) {
      return true;
    }
  }
  // The hull corners run from the front of cover to coverStart; the polygon closes back to the
  // front. The nodes after coverStart are not hull corners. The point is inside when it is on
  // the same side of every edge it is not in line with. A point in line with an edge but off it
  // tells nothing: where hull corners lie on one line, it may lie on the next edge.
  const Node& front = nodes[cover.head];
  int side = -1;
  for (NodeId id = cover.head;; id = nodes.next(id)) {
    const Node& e = nodes[id];
    const bool last = &e == coverStart;
    const Node& f = last ? front : nodes[nodes.next(id)];
    if (samePlace(p, e)) return true;
    const int c = pointClassify(p, e, f);
    if (c == kBetween) return true;
    if (c == kLeft || c == kRight) {
      if (side >= 0 && c != side) return false;
      side = c;
    }
    if (last) return true;
  }
}

namespace {

// (1 - f) a + f b with f clamped to [0, 1]: exact at both ends.
double lerp(double a, double b, double f) {
  f = std::clamp(f, 0.0, 1.0);
  return (1.0 - f) * a + f * b;
}

// Below this ratio of the doubled area to the squared longest edge, the weights computed in
// plain doubles lose more than about 1e-13 to rounding, and each is computed from an area that
// is accurate however thin the triangle.
constexpr double kThin = 1e-3;

}  // namespace

double Triangulation::interpolateInTriangle(const Node& p, const Triangle& t) {
  const Node& v0 = *t.nodes[0];
  const Node& v1 = *t.nodes[1];
  const Node& v2 = *t.nodes[2];
  const double e1x = v1.x - v0.x, e1y = v1.y - v0.y;
  const double e2x = v2.x - v0.x, e2y = v2.y - v0.y;
  const double l01 = e1x * e1x + e1y * e1y;
  const double l02 = e2x * e2x + e2y * e2y;
  const double l12 = (v2.x - v1.x) * (v2.x - v1.x) + (v2.y - v1.y) * (v2.y - v1.y);
  const double longest = std::max({l01, l02, l12});
  // Every triangle with area is interpolated linearly, however thin.
  const double d = orientationValue(v0, v1, v2);
  if (d != 0.0) {
    if (std::abs(d) > kThin * longest) {
      const double px = p.x - v0.x, py = p.y - v0.y;
      const double w1 = (px * e2y - e2x * py) / d;
      const double w2 = (e1x * py - px * e1y) / d;
      return (1.0 - w1 - w2) * v0.z + w1 * v1.z + w2 * v2.z;
    }
    const double w0 = orientationValue(p, v1, v2) / d;
    const double w1 = orientationValue(v0, p, v2) / d;
    const double w2 = orientationValue(v0, v1, p) / d;
    return w0 * v0.z + w1 * v1.z + w2 * v2.z;
  }
  // The corners lie on one line: order them along the longest edge and interpolate between the
  // two neighbouring corners whose segment holds the point.
  const Node* a = &v1;
  const Node* b = &v2;
  const Node* m = &v0;
  if (l01 == longest) {
    a = &v0;
    b = &v1;
    m = &v2;
  } else if (l02 == longest) {
    a = &v0;
    b = &v2;
    m = &v1;
  }
  const double ux = b->x - a->x, uy = b->y - a->y;
  if (longest == 0.0) return a->z;
  const double tp = ((p.x - a->x) * ux + (p.y - a->y) * uy) / longest;
  const double tm = ((m->x - a->x) * ux + (m->y - a->y) * uy) / longest;
  if (tp <= tm) return tm > 0.0 ? lerp(a->z, m->z, tp / tm) : m->z;
  return tm < 1.0 ? lerp(m->z, b->z, (tp - tm) / (1.0 - tm)) : m->z;
}

double Triangulation::valueOfNode(const Node& p) {
  Triangle* near = nullptr;
  return valueOfNode(p, near);
}

double Triangulation::valueOfNode(const Node& p, Triangle*& near) {
  if (!hullHasArea || !pointInCover(p)) return 0.0;
  Triangle* t = nullptr;
  int r = near != nullptr ? searchFrom(p, near, t) : searchTriangleForPoint(p, t);
  if (r == kDone) r = firstHoldingTriangle(p, t);
  if (r == kNothing) return 0.0;
  near = t;
  return valueInTriangle(p, *t, r);
}

bool Triangulation::valueOfNodeWithoutMarks(const Node& p, Triangle*& near, double& value) const {
  if (!hullHasArea || !pointInCover(p)) {
    value = 0.0;
    return true;
  }
  Triangle* t = near != nullptr ? near : cache.nearbyLink(p);
  if (t == nullptr) return false;
  const int r = walkToPoint(p, t);
  if (r == kNothing || (r == kDone && mayHaveTwin(p, *t))) return false;
  near = t;
  value = valueInTriangle(p, *t, r);
  return true;
}

double Triangulation::valueInTriangle(const Node& p, const Triangle& t, int r) {
  if (r == kOnCorner) {
    double value = 0.0;
    for (const Node* corner : t.nodes) {
      if (samePlace(p, *corner)) value = corner->z;
    }
    return value;
  }
  return interpolateInTriangle(p, t);
}

}  // namespace meshfill
