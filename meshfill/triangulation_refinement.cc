// Refinement: edges longer than the accuracy are split at points of a smooth surface through
// the surface normals at the corners.
#include <algorithm>
#include <cmath>

#include "meshfill/costest.h"
#include "meshfill/pointclassify.h"
#include "meshfill/predicates.h"
#include "meshfill/triangulation.h"

namespace meshfill {

namespace {

double distance(const Node& a, const Node& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

double edgeLength(const Triangle& t, int i, int j) { return distance(*t.nodes[i], *t.nodes[j]); }

double longestEdge(const Triangle& t) {
  return std::max({edgeLength(t, 0, 1), edgeLength(t, 1, 2), edgeLength(t, 2, 0)});
}

// True when splitting the edge a-b of the triangle a, b, w at n leaves the two triangles a, n, w
// and n, b, w turned the same way as a, b, w (always true when that has zero area). n must
// therefore lie strictly inside the angle at w and off the ends of the edge.
bool splitKeepsOrientation(const Node& n, const Node& a, const Node& b, const Node& w) {
  const int side = pointClassify(w, a, b);
  if (side != kLeft && side != kRight) return true;
  return pointClassify(w, a, n) == side && pointClassify(w, n, b) == side;
}

// Moves n, meant to split the hull edge a-b of the triangle a, b, v, off the inside of the hull
// when rounding put it there: one unit in the last place outwards at a time (away from v in x
// and in y), until n lies on the line through a and b or beyond it. Where the hull edge ran,
// the triangles then still cover every point, so a grid node on the hull finds its triangle as
// the cover test promises. False when a few steps do not get there (the edge is too short for
// the coordinates' precision).
bool placeOnOrOutsideHullEdge(Node& n, const Node& a, const Node& b, const Node& v) {
  const int inside = orientationSign(a, b, v);
  if (inside == 0) return true;
  // The normal of a->b pointing to its right; to the outside when v lies to its left.
  double outX = b.y - a.y, outY = -(b.x - a.x);
  if (inside < 0) {
    outX = -outX;
    outY = -outY;
  }
  constexpr int kMostSteps = 64;
  for (int step = 0; step < kMostSteps && orientationSign(a, b, n) == inside; ++step) {
    if (outX != 0.0) n.x = std::nextafter(n.x, outX > 0.0 ? INFINITY : -INFINITY);
    if (outY != 0.0) n.y = std::nextafter(n.y, outY > 0.0 ? INFINITY : -INFINITY);
  }
  return orientationSign(a, b, n) != inside;
}

}  // namespace

std::vector<double> refinementLimits(double lmax, double eps) {
  std::vector<double> limits;
  const double step = lmax / (-10.0);
  double limit = lmax;
  do {
    const double next = std::max(eps, limit + step);
    // A step lost to rounding (a subnormal longest edge) would never reach eps.
    limit = next < limit ? next : eps;
    limits.push_back(limit);
  } while (limit > eps);
  return limits;
}

CubicSplit cubicSplit(double pz, double l, double dz, double sp, double sq) {
  // h(s) = pz + sp s + e s^2 + f s^3 runs from pz to pz + dz with the slopes sp and sq at the
  // ends.
  const double e = (3 * dz - (2 * sp + sq) * l) / (l * l);
  const double f = ((sp + sq) * l - 2 * dz) / std::pow(l, 3.0);
  double s = 0.5 * l;
  if ((3 * f * l + e) * e < 0) {
    const double inflection = e / (-3 * f);
    if (inflection > l / 10 && inflection < l + l / (-10)) s = inflection;
  }
  return CubicSplit{s, pz + sp * s + (e * (s * s) + f * std::pow(s, 3.0))};
}

void Triangulation::increaseOfDetail(double eps) {
  if (triangles.empty()) return;
  // Then the pass over every triangle is not needed.
  if (refinementSplitsNothing(eps)) return;
  // Most triangles of a dense triangulation never have an edge longer than eps: the passes skip
  // them, and every other one whose corners have not changed since it last did nothing, instead
  // of loading the corners of every triangle in every pass. What a pass splits is unchanged.
  refinementEps = eps;
  mayRefine.assign(triangles.size(), 0);
  double lmax = 0.0;
  for (std::size_t t = 0; t < triangles.size(); ++t) {
    const double longest = longestEdge(triangles[t]);
    lmax = std::max(lmax, longest);
    mayRefine[t] = longest > eps ? 1 : 0;
  }
  // Where most triangles are to be split, skipping gains little and keeping the marks costs a
  // test at every flip: then every pass takes every triangle.
  if (2 * static_cast<std::size_t>(std::count(mayRefine.begin(), mayRefine.end(), 1)) >
      mayRefine.size()) {
    mayRefine.clear();
  }
  if (lmax > eps) {
    for (const double limit : refinementLimits(lmax, eps)) refinementPass(limit);
  }
  mayRefine.clear();
  mayRefine.shrink_to_fit();
}

bool Triangulation::longerThanEps(const Triangle& t) const {
  return longestEdge(t) > refinementEps;
}

void Triangulation::refinementPass(double limit) {
  // Triangles appended since the last pass have not been looked at yet.
  if (!mayRefine.empty()) mayRefine.resize(triangles.size(), 1);
  // The pass also takes the triangles appended during it. A triangle that was split is tested
  // again until none of its edges is too long.
  for (std::size_t index = 0; index < triangles.size(); ++index) {
    const bool known = index < mayRefine.size();
    if (known && mayRefine[index] == 0) continue;
    Triangle* t = &triangles[index];
    bool mayStill = true;  // a split that was refused may be taken once the neighbours change
    int split = kDone;
    while (split == kDone) {
      if (!cosTest(*t->nodes[0], *t->nodes[1], *t->nodes[2])) {
        mayStill = false;
        break;
      }
      if (edgeLength(*t, 0, 1) > limit) {
        split = divisionSideOfTriangle(t, 0, 1, 2);
      } else if (edgeLength(*t, 1, 2) > limit) {
        split = divisionSideOfTriangle(t, 1, 2, 0);
      } else if (edgeLength(*t, 2, 0) > limit) {
        split = divisionSideOfTriangle(t, 2, 0, 1);
      } else {
        split = kNothing;
        mayStill = longerThanEps(*t);
      }
    }
    if (known) mayRefine[index] = mayStill ? 1 : 0;
  }
}

/*
 *              v                              v
 *            /   \                          / | \
 *      w   /  T    \                      / T |Tn1\
 *        a -------- b        ->         a --- N --- b
 *          \  T2   /                      \T2 |Tn2/
 *            \   /   e                      \ | /
 *              c                              c
 *
 * w, across b-v, moves from T to Tn1; e, across b-c, from T2 to Tn2.
 */
int Triangulation::divisionSideOfTriangle(Triangle* t, int i, int j, int k) {
  Node split = newNodeCalculation(*t, i, j, k);
  Node* a = t->nodes[i];
  Node* b = t->nodes[j];
  Node* v = t->nodes[k];
  Triangle* t2 = t->neighbours[k];
  int ai = 0, bj = 0;
  Node* c = nullptr;
  if (t2 != nullptr) {
    ai = findCorner(*t2, a);
    bj = findCorner(*t2, b);
    if (ai < 0 || bj < 0) return kNothing;  // a broken link, see deloneReform
    c = t2->nodes[thirdIndex(ai, bj)];
  } else if (!placeOnOrOutsideHullEdge(split, *a, *b, *v)) {
    return kNothing;
  }
  // Where the coordinates are too coarse for the edge (its length is a few units of their last
  // place), the node rounds onto an end of the edge or off it; splitting there would leave the
  // edge as it was or fold triangles over one another.
  if (!splitKeepsOrientation(split, *a, *b, *v) ||
      (c != nullptr && !splitKeepsOrientation(split, *a, *b, *c))) {
    return kNothing;
  }
  const NodeId id = nodes.add(split);
  nodes.pushBack(cover, id);
  cache.bulking();
  Node* n = &nodes[id];

  Triangle* w = t->neighbours[i];  // across b-v
  if (t2 != nullptr) {
    Triangle* e = t2->neighbours[ai];  // across b-c
    Triangle* tn2 = appendTriangle(c, b, n);
    Triangle* tn1 = appendTriangle(v, b, n);
    setNeighbours(*tn2, tn1, t2, e);
    setNeighbours(*tn1, tn2, t, w);
    if (w != nullptr) replaceNeighbour(*w, t, tn1);
    if (e != nullptr) replaceNeighbour(*e, t2, tn2);
    t->neighbours[i] = tn1;
    t2->neighbours[ai] = tn2;
    t->nodes[j] = n;
    t2->nodes[bj] = n;
    noteReshaped(*t);
    noteReshaped(*t2);
    cache.addLink(t);
    cache.addLink(t2);
    cache.addLink(tn2);
    cache.addLink(tn1);
    pairs.push_back(TrianglesPair{t, t2});
    pairs.push_back(TrianglesPair{tn1, tn2});
    pairs.push_back(TrianglesPair{t, t->neighbours[j]});
    pairs.push_back(TrianglesPair{t2, t2->neighbours[bj]});
    pairs.push_back(TrianglesPair{tn2, e});
    pairs.push_back(TrianglesPair{tn1, w});
    // The edges from N to v and to c are Delaunay when N lies on a-b and the two triangles are
    // not slivers. T passed the thinness test, but T2 need not have: N rounds off the edge, and
    // beside a sliver the edge from N to its far corner may need a flip.
    pairs.push_back(TrianglesPair{t, tn1});
    pairs.push_back(TrianglesPair{t2, tn2});
  } else {
    splitHullEdge(t, i, j, k, n);
  }
  drainPairs();
  return kDone;
}

Node Triangulation::newNodeCalculation(const Triangle& t, int i, int j, int k) const {
  const Node& p = *t.nodes[i];
  const Node& q = *t.nodes[j];
  const Normal np = surfaceNormalCalculation(t, i, j, k);
  const Normal nq = surfaceNormalCalculation(t, j, i, k);
  const double dx = q.x - p.x;
  const double dy = q.y - p.y;
  const double l = std::sqrt(dx * dx + dy * dy);
  const double dz = q.z - p.z;
  // Slopes along the edge from p towards q. Where every triangle around an end is too thin to
  // have a normal, the sum is 0 and the slope is not a number: the edge's own slope is taken.
  const double edgeSlope = dz / l;
  double sp =
      -(dx * np.x + dy * np.y) / std::sqrt((dx * np.z) * (dx * np.z) + (dy * np.z) * (dy * np.z));
  double sq =
      -(dx * nq.x + dy * nq.y) / std::sqrt((dx * nq.z) * (dx * nq.z) + (dy * nq.z) * (dy * nq.z));
  if (!std::isfinite(sp)) sp = edgeSlope;
  if (!std::isfinite(sq)) sq = edgeSlope;
  const CubicSplit split = cubicSplit(p.z, l, dz, sp, sq);
  return Node{p.x + dx * split.s / l, p.y + dy * split.s / l, split.z};
}

Normal Triangulation::surfaceNormalCalculation(const Triangle& t, int i, int j, int k) const {
  Normal sum{0.0, 0.0, 0.0};
  const Node* centre = t.nodes[i];
  auto add = [&sum](const Normal& n) {
    sum.x += n.x;
    sum.y += n.y;
    sum.z += n.z;
  };
  // Walks round the centre from t, leaving each triangle across the edge from the centre to its
  // third corner. Returns true when the walk came back to t. Should a broken link (see
  // deloneReform) lead away from the centre, the walk ends there; it never takes more steps
  // than there are triangles.
  auto walk = [&](const Node* g, bool addFirst) {
    const Triangle* cur = &t;
    bool first = true;
    for (std::size_t steps = 0; steps < triangles.size(); ++steps) {
      if (addFirst || !first) add(triangleNormalCalculation(*cur));
      first = false;
      const int pc = findCorner(*cur, centre);
      const int pg = findCorner(*cur, g);
      if (pc < 0 || pg < 0 || pc == pg) return false;
      const Triangle* next = cur->neighbours[pg];
      g = cur->nodes[thirdIndex(pc, pg)];
      if (next == nullptr) return false;
      if (next == &t) return true;
      cur = next;
    }
    return false;
  };
  // A centre on the boundary is walked round from both sides.
  if (!walk(t.nodes[j], true)) walk(t.nodes[k], false);
  return sum;
}

Normal Triangulation::triangleNormalCalculation(const Triangle& t) const {
  const Node& v0 = *t.nodes[0];
  const Node& v1 = *t.nodes[1];
  const Node& v2 = *t.nodes[2];
  if (!cosTest(v0, v1, v2)) return Normal{0.0, 0.0, 0.0};
  const double a = distance(v1, v2);
  const double b = distance(v0, v2);
  const double c = distance(v0, v1);
  const double p = (a + b + c) * 0.5;
  const double area = std::sqrt((p - a) * p * (p - b) * (p - c));
  const double ux = v1.x - v0.x, uy = v1.y - v0.y, uz = v1.z - v0.z;
  const double wx = v2.x - v0.x, wy = v2.y - v0.y, wz = v2.z - v0.z;
  Normal n{uy * wz - uz * wy, uz * wx - ux * wz, ux * wy - uy * wx};
  if (n.z < 0) n = Normal{-n.x, -n.y, -n.z};
  const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  const double factor = ((2 * area) / a) * std::log(p / (p - a)) / length;
  return Normal{n.x * factor, n.y * factor, n.z * factor};
}

}  // namespace meshfill
