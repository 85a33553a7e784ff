#include "meshfill/testing/exact_check.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "meshfill/testing/validate.h"

namespace meshfill::testing {

namespace {

// --- Exact arithmetic.

// The doubled signed area of a, b, c; mpq_class(double) converts without rounding.
mpq_class exactDoubledArea(const Node& a, const Node& b, const Node& c) {
  const mpq_class ax(a.x), ay(a.y);
  const mpq_class abx = mpq_class(b.x) - ax, aby = mpq_class(b.y) - ay;
  const mpq_class acx = mpq_class(c.x) - ax, acy = mpq_class(c.y) - ay;
  return abx * acy - acx * aby;
}

// Positive when d lies strictly inside the circle through a, b, c (counter-clockwise), negative
// outside it, 0 on it.
int exactInCircle(const Node& a, const Node& b, const Node& c, const Node& d) {
  const mpq_class dx(d.x), dy(d.y);
  const mpq_class adx = mpq_class(a.x) - dx, ady = mpq_class(a.y) - dy;
  const mpq_class bdx = mpq_class(b.x) - dx, bdy = mpq_class(b.y) - dy;
  const mpq_class cdx = mpq_class(c.x) - dx, cdy = mpq_class(c.y) - dy;
  const mpq_class alift = adx * adx + ady * ady;
  const mpq_class blift = bdx * bdx + bdy * bdy;
  const mpq_class clift = cdx * cdx + cdy * cdy;
  const mpq_class det = alift * (bdx * cdy - cdx * bdy) + blift * (cdx * ady - adx * cdy) +
                        clift * (adx * bdy - bdx * ady);
  return sgn(det);
}

// The filters below take the double evaluation's sign when it exceeds a bound on its error:
// a few times the proven bounds (3 eps for the orientation, 10 eps for the in-circle
// determinant, eps = 2^-53, relative to the sum of the terms' magnitudes). Those bounds assume
// no product underflows or overflows, which holds when every coordinate difference is 0 or
// between 1e-60 and 1e60 (products of up to four stay within 1e-240 ... 1e240). Anything else,
// and every sign too close to call, goes to the exact evaluation.
constexpr double kOrientationBound = 1e-15;
constexpr double kInCircleBound = 1e-14;

bool tame(double difference) {
  const double m = std::fabs(difference);
  return m == 0.0 || (m >= 1e-60 && m <= 1e60);
}

// 1 when d lies strictly inside the circle through a, b, c (counter-clockwise), -1 outside, 0 on.
int inCircle(const Node& a, const Node& b, const Node& c, const Node& d) {
  const double adx = a.x - d.x, ady = a.y - d.y;
  const double bdx = b.x - d.x, bdy = b.y - d.y;
  const double cdx = c.x - d.x, cdy = c.y - d.y;
  if (tame(adx) && tame(ady) && tame(bdx) && tame(bdy) && tame(cdx) && tame(cdy)) {
    const double alift = adx * adx + ady * ady;
    const double blift = bdx * bdx + bdy * bdy;
    const double clift = cdx * cdx + cdy * cdy;
    const double bdxcdy = bdx * cdy, cdxbdy = cdx * bdy;
    const double cdxady = cdx * ady, adxcdy = adx * cdy;
    const double adxbdy = adx * bdy, bdxady = bdx * ady;
    const double det =
        alift * (bdxcdy - cdxbdy) + blift * (cdxady - adxcdy) + clift * (adxbdy - bdxady);
    const double permanent = (std::fabs(bdxcdy) + std::fabs(cdxbdy)) * alift +
                             (std::fabs(cdxady) + std::fabs(adxcdy)) * blift +
                             (std::fabs(adxbdy) + std::fabs(bdxady)) * clift;
    const double bound = kInCircleBound * permanent;
    if (det > bound) return 1;
    if (-det > bound) return -1;
  }
  return exactInCircle(a, b, c, d);
}

// "(x, y)" with every digit that tells the doubles apart.
std::string place(const Node& node) {
  char text[96];
  std::snprintf(text, sizeof text, "(%.17g, %.17g)", node.x, node.y);
  return text;
}

std::string corners(const Triangle& t) {
  return place(*t.nodes[0]) + " " + place(*t.nodes[1]) + " " + place(*t.nodes[2]);
}

std::string number(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// Reports the first failures of a call in full and only counts the rest, by kind, so that a
// badly broken triangulation gives a readable report.
class Failures {
 public:
  Failures() = default;
  Failures(const Failures&) = delete;
  Failures& operator=(const Failures&) = delete;
  ~Failures() {
    if (shown < total) {
      std::string counts;
      for (const auto& [kind, count] : byKind) counts += " " + kind + ": " + std::to_string(count);
      ADD_FAILURE() << (total - shown) << " more failures not shown; all by kind:" << counts;
    }
  }

  // message() gives the text; it is only called for the failures shown, so that thousands of
  // failures cost no formatting.
  template <typename Message>
  void add(const std::string& kind, const Message& message) {
    ++total;
    ++byKind[kind];
    if (shown < kShown) {
      ++shown;
      ADD_FAILURE() << kind << ": " << message();
    }
  }

 private:
  static constexpr int kShown = 10;
  int total = 0;
  int shown = 0;
  std::map<std::string, int> byKind;
};

// --- The input's hull.

enum class Side { kOutside, kOnBoundary, kInside };

// The exact convex hull of the input, for the area it must cover and for which side of it a
// point lies on.
class Hull {
 public:
  explicit Hull(const std::vector<Node>& input) : vertices(exactHull(input)) {}

  bool hasArea() const { return vertices.size() >= 3; }

  mpq_class doubledArea() const {
    mpq_class sum = 0;
    for (std::size_t i = 1; i + 1 < vertices.size(); ++i) {
      sum += exactDoubledArea(vertices[0], vertices[i], vertices[i + 1]);
    }
    return sum;
  }

  // Without area every point counts as outside: the surface is 0 everywhere.
  Side sideOf(const Node& p) const {
    if (!hasArea()) return Side::kOutside;
    bool onEdgeLine = false;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
      const int s = exactOrientation(vertices[i], vertices[(i + 1) % vertices.size()], p);
      if (s < 0) return Side::kOutside;
      if (s == 0) onEdgeLine = true;
    }
    return onEdgeLine ? Side::kOnBoundary : Side::kInside;
  }

 private:
  std::vector<Node> vertices;
};

// --- The checks of the triangles.

// The corner of u that is neither a nor b; null when u has no such single corner (a broken
// link, which expectConsistentLinks reports).
const Node* thirdCorner(const Triangle& u, const Node* a, const Node* b) {
  const Node* third = nullptr;
  int shared = 0;
  for (const Node* corner : u.nodes) {
    if (corner == a || corner == b) {
      ++shared;
    } else {
      third = corner;
    }
  }
  return shared == 2 ? third : nullptr;
}

// Sums doubled areas exactly in integers: every coordinate is an integer multiple of 2^unit,
// unit the exponent of the last mantissa bit of the finest coordinate, so differences and
// products are integers too. Rationals would do the same at the cost of a gcd at every step.
class AreaSum {
 public:
  explicit AreaSum(const Triangulation& triangulation) {
    for (std::size_t index = 0; index < triangulation.triangles.size(); ++index) {
      for (const Node* corner : triangulation.triangles[index].nodes) {
        unit = std::min({unit, lastBit(corner->x), lastBit(corner->y)});
      }
    }
  }

  void addAbsolute(const Node& a, const Node& b, const Node& c) {
    set(abx, b.x, a.x);
    set(aby, b.y, a.y);
    set(acx, c.x, a.x);
    set(acy, c.y, a.y);
    product = abx * acy;
    other = acx * aby;
    product -= other;
    sum += abs(product);
  }

  mpq_class total() const {
    mpq_class result(sum);
    if (unit < INT_MAX) {
      const long shift = 2L * unit;  // products of two coordinates
      if (shift < 0) {
        mpq_div_2exp(result.get_mpq_t(), result.get_mpq_t(), static_cast<mp_bitcnt_t>(-shift));
      } else {
        mpq_mul_2exp(result.get_mpq_t(), result.get_mpq_t(), static_cast<mp_bitcnt_t>(shift));
      }
    }
    return result;
  }

 private:
  // The exponent of the last mantissa bit of v (53 bits, subnormals included); INT_MAX for 0.
  static int lastBit(double v) {
    if (v == 0.0) return INT_MAX;
    int exponent = 0;
    std::frexp(v, &exponent);
    return std::max(exponent - 53, -1074);
  }

  // to = (p - q) / 2^unit, exactly.
  void set(mpz_class& to, double p, double q) {
    scaled(left, p);
    scaled(right, q);
    to = left - right;
  }

  void scaled(mpz_class& to, double v) {
    if (v == 0.0) {
      to = 0;
      return;
    }
    // v = mantissa * 2^(lastBit(v)) with an integer mantissa below 2^53.
    const int last = lastBit(v);
    to = std::ldexp(v, -last);
    mpz_mul_2exp(to.get_mpz_t(), to.get_mpz_t(), static_cast<mp_bitcnt_t>(last - unit));
  }

  int unit = INT_MAX;
  mpz_class sum = 0;
  mpz_class abx, aby, acx, acy, product, other, left, right;  // reused: no allocation per step
};

struct TriangleFacts {
  std::vector<int> orientations;  // of each triangle's corners in their stored order
  mpq_class doubledAreaSum = 0;   // of the absolute areas
};

TriangleFacts checkAreas(const Triangulation& triangulation, bool inputHasArea,
                         Failures& failures) {
  TriangleFacts facts;
  AreaSum areas(triangulation);
  facts.orientations.resize(triangulation.triangles.size());
  for (std::size_t index = 0; index < triangulation.triangles.size(); ++index) {
    const Triangle& t = triangulation.triangles[index];
    const int orientation = exactOrientation(*t.nodes[0], *t.nodes[1], *t.nodes[2]);
    facts.orientations[index] = orientation;
    if (orientation == 0) {
      if (inputHasArea) {
        failures.add("zero area", [&] {
          return "triangle " + std::to_string(index) + " " + corners(t) + " has zero area";
        });
      }
      continue;
    }
    areas.addAbsolute(*t.nodes[0], *t.nodes[1], *t.nodes[2]);
  }
  facts.doubledAreaSum = areas.total();
  return facts;
}

// The edge opposite corner k of triangle index, shared with a neighbour of area: no fold, and
// the neighbour's third corner not strictly inside the triangle's circle.
void checkInnerEdge(const Triangulation& triangulation, const TriangleFacts& facts,
                    std::size_t index, int k, Failures& failures) {
  const Triangle& t = triangulation.triangles[index];
  const Triangle& u = *t.neighbours[k];
  const std::size_t other = triangulation.triangles.indexOf(&u);
  // Each edge once; a neighbour outside the store is a broken link of its own.
  if (other >= triangulation.triangles.size() || other < index) return;
  if (facts.orientations[index] == 0 || facts.orientations[other] == 0) return;
  const Node* a = t.nodes[(k + 1) % 3];
  const Node* b = t.nodes[(k + 2) % 3];
  const Node* d = thirdCorner(u, a, b);
  if (d == nullptr) return;
  const auto pair = [&] {
    return "triangles " + std::to_string(index) + " " + corners(t) + " and " +
           std::to_string(other) + " " + corners(u);
  };
  if (exactOrientation(*a, *b, *t.nodes[k]) == exactOrientation(*a, *b, *d)) {
    failures.add("fold", [&] { return pair() + " lie on the same side of their common edge"; });
    return;
  }
  const bool counterClockwise = facts.orientations[index] > 0;
  const Node& p = *t.nodes[0];
  const Node& q = *t.nodes[counterClockwise ? 1 : 2];
  const Node& r = *t.nodes[counterClockwise ? 2 : 1];
  if (inCircle(p, q, r, *d) > 0) {
    failures.add("not Delaunay",
                 [&] { return pair() + ": " + place(*d) + " lies strictly inside the circle"; });
  }
}

// Neighbours, and the corners of the outer boundary: none may lie strictly inside the hull,
// where the triangles would leave a gap at it.
void checkEdges(const Triangulation& triangulation, const TriangleFacts& facts, const Hull& hull,
                Failures& failures) {
  std::set<const Node*> boundary;
  for (std::size_t index = 0; index < triangulation.triangles.size(); ++index) {
    const Triangle& t = triangulation.triangles[index];
    for (int k = 0; k < 3; ++k) {
      if (t.neighbours[k] != nullptr) {
        checkInnerEdge(triangulation, facts, index, k, failures);
        continue;
      }
      boundary.insert(t.nodes[(k + 1) % 3]);
      boundary.insert(t.nodes[(k + 2) % 3]);
    }
  }
  if (!hull.hasArea()) return;
  for (const Node* corner : boundary) {
    if (hull.sideOf(*corner) == Side::kInside) {
      failures.add("gap", [&] {
        return "the outer boundary passes " + place(*corner) +
               ", which lies strictly inside the hull";
      });
    }
  }
}

void checkAreaSum(const TriangleFacts& facts, const Hull& hull, bool refined, Failures& failures) {
  const mpq_class hullArea = hull.doubledArea() / 2;
  const mpq_class sum = facts.doubledAreaSum / 2;
  const bool wrong = refined ? sum < hullArea : sum != hullArea;
  if (!wrong) return;
  const mpq_class difference = sum - hullArea;
  failures.add("area", [&] {
    return "the triangles cover " + number(sum.get_d()) + ", the hull " + number(hullArea.get_d()) +
           " (difference " + number(difference.get_d()) + ")" +
           (refined ? ": less than the hull" : "");
  });
}

void checkInputCorners(const Triangulation& triangulation, const std::vector<Node>& input,
                       Failures& failures) {
  std::set<std::pair<double, double>> cornerPlaces;
  for (std::size_t index = 0; index < triangulation.triangles.size(); ++index) {
    for (const Node* corner : triangulation.triangles[index].nodes) {
      cornerPlaces.emplace(corner->x, corner->y);
    }
  }
  for (const Node& point : input) {
    if (cornerPlaces.count({point.x, point.y}) == 0) {
      failures.add("missing", [&] {
        return "the input point " + place(point) + " is the corner of no triangle";
      });
    }
  }
}

void checkTriangulation(const Triangulation& triangulation, const std::vector<Node>& input,
                        bool refined) {
  expectConsistentLinks(triangulation);
  const Hull hull(input);
  Failures failures;
  const TriangleFacts facts = checkAreas(triangulation, hull.hasArea(), failures);
  checkEdges(triangulation, facts, hull, failures);
  checkAreaSum(facts, hull, refined, failures);
  // Points that span no area make no triangle they could be corners of.
  if (hull.hasArea()) checkInputCorners(triangulation, input, failures);
}

// --- The surface.

// A triangle of area and the sign of its corners' orientation in their stored order.
struct Oriented {
  const Triangle* triangle;
  int orientation;

  // True when p lies inside the triangle or on its boundary.
  bool holds(const Node& p) const {
    const Triangle& t = *triangle;
    for (int k = 0; k < 3; ++k) {
      if (exactOrientation(*t.nodes[k], *t.nodes[(k + 1) % 3], p) * orientation < 0) return false;
    }
    return true;
  }
};

// The triangles of area in a uniform grid of cells by their bounding boxes, so that finding
// those that hold a probe looks at a few instead of all.
class Buckets {
 public:
  explicit Buckets(const Triangulation& triangulation) {
    std::vector<Oriented> withArea;
    for (std::size_t index = 0; index < triangulation.triangles.size(); ++index) {
      const Triangle& t = triangulation.triangles[index];
      const int orientation = exactOrientation(*t.nodes[0], *t.nodes[1], *t.nodes[2]);
      if (orientation == 0) continue;
      withArea.push_back(Oriented{&t, orientation});
      for (const Node* corner : t.nodes) {
        xMin = std::min(xMin, corner->x);
        xMax = std::max(xMax, corner->x);
        yMin = std::min(yMin, corner->y);
        yMax = std::max(yMax, corner->y);
      }
    }
    size = std::max(1, static_cast<int>(std::sqrt(withArea.size() / 2.0)));
    cells.resize(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
    for (const Oriented& entry : withArea) add(entry);
  }

  // The triangles that may hold p: every one that does is among them.
  const std::vector<Oriented>& near(const Node& p) const {
    return cells[cellIndex(column(p.x), row(p.y))];
  }

 private:
  // The cell of a coordinate; each step is monotone in v, so a point within a triangle's box
  // falls in a cell between those of the box's ends, which the triangle is listed in.
  int cellOf(double v, double low, double high) const {
    const double width = high > low ? (high - low) / size : 1.0;
    const double cell = std::floor((v - low) / width);
    return static_cast<int>(std::clamp(cell, 0.0, static_cast<double>(size - 1)));
  }
  int column(double x) const { return cellOf(x, xMin, xMax); }
  int row(double y) const { return cellOf(y, yMin, yMax); }
  std::size_t cellIndex(int c, int r) const {
    return static_cast<std::size_t>(r) * static_cast<std::size_t>(size) +
           static_cast<std::size_t>(c);
  }

  void add(const Oriented& entry) {
    const Triangle& t = *entry.triangle;
    const auto [left, right] = std::minmax({t.nodes[0]->x, t.nodes[1]->x, t.nodes[2]->x});
    const auto [bottom, top] = std::minmax({t.nodes[0]->y, t.nodes[1]->y, t.nodes[2]->y});
    for (int r = row(bottom); r <= row(top); ++r) {
      for (int c = column(left); c <= column(right); ++c) cells[cellIndex(c, r)].push_back(entry);
    }
  }

  double xMin = HUGE_VAL, xMax = -HUGE_VAL, yMin = HUGE_VAL, yMax = -HUGE_VAL;
  int size = 1;
  std::vector<std::vector<Oriented>> cells;
};

// The exact linear value at p over a, b, c (of area), rounded to a double.
double exactLinearValue(const Node& p, const Node& a, const Node& b, const Node& c) {
  const mpq_class value = exactDoubledArea(p, b, c) * mpq_class(a.z) +
                          exactDoubledArea(a, p, c) * mpq_class(b.z) +
                          exactDoubledArea(a, b, p) * mpq_class(c.z);
  const mpq_class area = exactDoubledArea(a, b, c);
  return mpq_class(value / area).get_d();
}

// The corner of one of the triangles at the place of p; null when p is at none.
const Node* cornerAt(const std::vector<const Triangle*>& triangles, const Node& p) {
  for (const Triangle* t : triangles) {
    for (const Node* corner : t->nodes) {
      if (samePlace(*corner, p)) return corner;
    }
  }
  return nullptr;
}

void checkProbe(Triangulation& triangulation, const Hull& hull, const Buckets& buckets,
                const Node& probe, double tolerance, Failures& failures) {
  const double value = triangulation.valueOfNode(probe);
  const auto at = [&] { return place(probe) + " gave " + number(value); };
  if (hull.sideOf(probe) == Side::kOutside) {
    if (value != 0.0) failures.add("outside", [&] { return at() + " but lies outside the hull"; });
    return;
  }
  std::vector<const Triangle*> holders;
  for (const Oriented& entry : buckets.near(probe)) {
    if (entry.holds(probe)) holders.push_back(entry.triangle);
  }
  if (holders.empty()) {
    failures.add("uncovered", [&] { return at() + ": inside the hull but in no triangle"; });
    return;
  }
  if (const Node* corner = cornerAt(holders, probe)) {
    if (value != corner->z) {
      failures.add("corner", [&] { return at() + ", not its own " + number(corner->z); });
    }
    return;
  }
  // On a common edge every holder gives the same exact value; where they overlap (a fold,
  // reported by the triangle checks) any of them will do.
  std::string expected;
  for (const Triangle* t : holders) {
    const double exact = exactLinearValue(probe, *t->nodes[0], *t->nodes[1], *t->nodes[2]);
    if (std::fabs(value - exact) <= tolerance) return;
    expected += " " + number(exact) + " over " + corners(*t) + ";";
  }
  failures.add("value", [&] { return at() + ", the linear value is" + expected; });
}

}  // namespace

int exactOrientation(const Node& a, const Node& b, const Node& c) {
  const double acx = a.x - c.x, acy = a.y - c.y;
  const double bcx = b.x - c.x, bcy = b.y - c.y;
  if (tame(acx) && tame(acy) && tame(bcx) && tame(bcy)) {
    const double left = acx * bcy, right = acy * bcx;
    const double det = left - right;
    const double bound = kOrientationBound * (std::fabs(left) + std::fabs(right));
    if (det > bound) return 1;
    if (-det > bound) return -1;
    // Without underflow a product is 0 only with a factor 0: then the determinant is exactly 0.
    if (left == 0.0 && right == 0.0) return 0;
  }
  return sgn(exactDoubledArea(a, b, c));
}

std::vector<Node> exactHull(const std::vector<Node>& points) {
  // The monotone chain over the distinct places, sorted by x, then y.
  std::vector<Node> sorted = points;
  const auto before = [](const Node& a, const Node& b) {
    return a.x < b.x || (a.x == b.x && a.y < b.y);
  };
  std::sort(sorted.begin(), sorted.end(), before);
  sorted.erase(std::unique(sorted.begin(), sorted.end(), samePlace), sorted.end());
  if (sorted.size() < 3) return sorted;
  std::vector<Node> hull(2 * sorted.size());
  std::size_t k = 0;
  const auto push = [&](const Node& p, std::size_t keep) {
    while (k >= keep && exactOrientation(hull[k - 2], hull[k - 1], p) <= 0) --k;
    hull[k++] = p;
  };
  for (const Node& p : sorted) push(p, 2);
  const std::size_t lower = k + 1;
  for (std::size_t i = sorted.size() - 1; i-- > 0;) push(sorted[i], lower);
  hull.resize(k - 1);  // the last is the first again
  return hull;
}

std::vector<Node> exactPointsOnHullEdges(const std::vector<Node>& points, int divisions) {
  const std::vector<Node> hull = exactHull(points);
  std::vector<Node> result;
  if (hull.size() < 3) return result;
  for (std::size_t i = 0; i < hull.size(); ++i) {
    const Node& a = hull[i];
    const Node& b = hull[(i + 1) % hull.size()];
    for (int k = 1; k < divisions; ++k) {
      const double f = static_cast<double>(k) / divisions;
      const Node q{a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, 0.0};
      const bool between = std::min(a.x, b.x) <= q.x && q.x <= std::max(a.x, b.x) &&
                           std::min(a.y, b.y) <= q.y && q.y <= std::max(a.y, b.y);
      if (between && !samePlace(q, a) && !samePlace(q, b) && exactOrientation(a, b, q) == 0) {
        result.push_back(q);
      }
    }
  }
  return result;
}

void expectExactlyDelaunay(const Triangulation& triangulation, const std::vector<Node>& input) {
  checkTriangulation(triangulation, input, false);
}

void expectExactlyDelaunayRefined(const Triangulation& triangulation,
                                  const std::vector<Node>& input) {
  checkTriangulation(triangulation, input, true);
}

void expectSurfaceExact(Triangulation& triangulation, const std::vector<Node>& input,
                        const std::vector<Node>& probes, double tolerance) {
  const Hull hull(input);
  const Buckets buckets(triangulation);
  Failures failures;
  for (const Node& probe : probes) {
    checkProbe(triangulation, hull, buckets, probe, tolerance, failures);
  }
}

std::vector<std::array<Node, 3>> bruteForceDelaunay(const std::vector<Node>& points) {
  std::vector<std::array<Node, 3>> triangles;
  const std::size_t n = points.size();
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = i + 1; j < n; ++j) {
      for (std::size_t k = j + 1; k < n; ++k) {
        const int orientation = exactOrientation(points[i], points[j], points[k]);
        if (orientation == 0) continue;
        const Node& a = points[i];
        const Node& b = orientation > 0 ? points[j] : points[k];
        const Node& c = orientation > 0 ? points[k] : points[j];
        bool empty = true;
        for (std::size_t m = 0; m < n && empty; ++m) {
          if (m != i && m != j && m != k && inCircle(a, b, c, points[m]) > 0) empty = false;
        }
        if (empty) triangles.push_back({a, b, c});
      }
    }
  }
  return triangles;
}

double exactValueAt(const std::vector<std::array<Node, 3>>& triangles, const Node& p) {
  for (const std::array<Node, 3>& t : triangles) {
    const int orientation = exactOrientation(t[0], t[1], t[2]);
    bool inside = orientation != 0;
    for (int k = 0; k < 3 && inside; ++k) {
      inside = exactOrientation(t[k], t[(k + 1) % 3], p) * orientation >= 0;
    }
    if (inside) return exactLinearValue(p, t[0], t[1], t[2]);
  }
  return 0.0;
}

}  // namespace meshfill::testing
