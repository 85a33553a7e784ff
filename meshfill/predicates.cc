#include "meshfill/predicates.h"

#include <cstddef>

namespace meshfill {

namespace {

using predicates_detail::certainSign;
using predicates_detail::kEpsilon;
using predicates_detail::kUnderflowMargin;

int signOf(double value) { return value > 0.0 ? 1 : (value < 0.0 ? -1 : 0); }

// --- Error-free transformations: each gives a result x and the error y with x + y exact.

// x + y = a + b.
inline void twoSum(double a, double b, double& x, double& y) {
  x = a + b;
  const double bVirtual = x - a;
  const double aVirtual = x - bVirtual;
  y = (a - aVirtual) + (b - bVirtual);
}

// x + y = a - b.
inline void twoDiff(double a, double b, double& x, double& y) {
  x = a - b;
  const double bVirtual = a - x;
  const double aVirtual = x + bVirtual;
  y = (a - aVirtual) + (bVirtual - b);
}

// x + y = a + b when |a| >= |b| (or a is 0).
inline void fastTwoSum(double a, double b, double& x, double& y) {
  x = a + b;
  y = b - (x - a);
}

// Splits a into two halves of 26 bits each, high + low = a.
inline void split(double a, double& high, double& low) {
  constexpr double kSplitter = 134217729.0;  // 2^27 + 1
  const double c = kSplitter * a;
  high = c - (c - a);
  low = a - high;
}

// x + y = a * b.
inline void twoProduct(double a, double b, double& x, double& y) {
  x = a * b;
  double aHigh, aLow, bHigh, bLow;
  split(a, aHigh, aLow);
  split(b, bHigh, bLow);
  const double error = x - aHigh * bHigh - aLow * bHigh - aHigh * bLow;
  y = aLow * bLow - error;
}

// --- Expansions: a value held as a sum of doubles that do not overlap, smallest first, no
// zeros (none at all for 0). Its sign is that of its largest component. The routines write
// into room the caller provides, which must not be one of the inputs.

// h = e + f; h has room for ne + nf parts. The parts of both are taken in order of magnitude
// and summed from the smallest up; with rounding to nearest, the errors left behind form an
// expansion again.
std::size_t sumInto(const double* e, std::size_t ne, const double* f, std::size_t nf, double* h) {
  std::size_t i = 0, j = 0, k = 0;
  const auto next = [&] {
    return j >= nf || (i < ne && !(std::abs(f[j]) < std::abs(e[i]))) ? e[i++] : f[j++];
  };
  if (ne + nf == 0) return 0;
  double q = next();
  while (i < ne || j < nf) {
    double x, y;
    twoSum(q, next(), x, y);
    if (y != 0.0) h[k++] = y;
    q = x;
  }
  if (q != 0.0) h[k++] = q;
  return k;
}

// h = e * b; h has room for 2 ne parts.
std::size_t scaleInto(const double* e, std::size_t ne, double b, double* h) {
  if (ne == 0 || b == 0.0) return 0;
  std::size_t k = 0;
  double q, error;
  twoProduct(e[0], b, q, error);
  if (error != 0.0) h[k++] = error;
  for (std::size_t i = 1; i < ne; ++i) {
    double high, low, partial;
    twoProduct(e[i], b, high, low);
    twoSum(q, low, partial, error);
    if (error != 0.0) h[k++] = error;
    fastTwoSum(high, partial, q, error);
    if (error != 0.0) h[k++] = error;
  }
  if (q != 0.0) h[k++] = q;
  return k;
}

template <std::size_t N>
struct Expansion {
  double parts[N];
  std::size_t size = 0;

  int sign() const { return size == 0 ? 0 : signOf(parts[size - 1]); }
  // The value rounded to a double, to within about one unit in its last place.
  double estimate() const {
    double total = 0.0;
    for (std::size_t i = 0; i < size; ++i) total += parts[i];
    return total;
  }
  bool finite() const {
    for (std::size_t i = 0; i < size; ++i) {
      if (!std::isfinite(parts[i])) return false;
    }
    return true;
  }
  Expansion negated() const {
    Expansion result = *this;
    for (std::size_t i = 0; i < size; ++i) result.parts[i] = -parts[i];
    return result;
  }
};

// The expansion of a result x and its error y, as the error-free transformations give them.
Expansion<2> twoParts(double x, double y) {
  Expansion<2> result;
  if (y != 0.0) result.parts[result.size++] = y;
  if (x != 0.0) result.parts[result.size++] = x;
  return result;
}

// The exact difference a - b.
Expansion<2> difference(double a, double b) {
  double x, y;
  twoDiff(a, b, x, y);
  return twoParts(x, y);
}

// The exact product a * b.
Expansion<2> product(double a, double b) {
  double x, y;
  twoProduct(a, b, x, y);
  return twoParts(x, y);
}

template <std::size_t N, std::size_t M>
Expansion<N + M> sum(const Expansion<N>& e, const Expansion<M>& f) {
  Expansion<N + M> result;
  result.size = sumInto(e.parts, e.size, f.parts, f.size, result.parts);
  return result;
}

template <std::size_t N, std::size_t M>
Expansion<N + M> minus(const Expansion<N>& e, const Expansion<M>& f) {
  return sum(e, f.negated());
}

template <std::size_t N>
Expansion<2 * N> scale(const Expansion<N>& e, double b) {
  Expansion<2 * N> result;
  result.size = scaleInto(e.parts, e.size, b, result.parts);
  return result;
}

// e * f, as the sum of e scaled by each part of f, grown in two buffers taken in turn.
template <std::size_t N, std::size_t M>
Expansion<2 * N * M> product(const Expansion<N>& e, const Expansion<M>& f) {
  Expansion<2 * N * M> buffers[2];
  int current = 0;
  double part[2 * N];
  for (std::size_t i = 0; i < f.size; ++i) {
    const std::size_t partSize = scaleInto(e.parts, e.size, f.parts[i], part);
    const Expansion<2 * N* M>& from = buffers[current];
    Expansion<2 * N* M>& to = buffers[1 - current];
    to.size = sumInto(from.parts, from.size, part, partSize, to.parts);
    current = 1 - current;
  }
  return buffers[current];
}

// The sign of an exact value; 0 when it overflowed, so that such inputs count as degenerate
// instead of deciding by infinities.
template <std::size_t N>
int exactSign(const Expansion<N>& value) {
  return value.finite() ? value.sign() : 0;
}

// a - b in d, and whether that is exact; it is whenever the two lie within a factor of two of
// each other, as neighbouring points mostly do.
inline bool exactDifference(double a, double b, double& d) {
  double error;
  twoDiff(a, b, d, error);
  return error == 0.0;
}

// (b - a) x (c - a), exactly. Where the differences are exact, two exact products suffice.
Expansion<16> orientationExact(const Node& a, const Node& b, const Node& c) {
  double abx, aby, acx, acy;
  if (exactDifference(b.x, a.x, abx) & exactDifference(b.y, a.y, aby) &
      exactDifference(c.x, a.x, acx) & exactDifference(c.y, a.y, acy)) {
    const Expansion<4> value = minus(product(abx, acy), product(acx, aby));
    Expansion<16> result;
    result.size = value.size;
    for (std::size_t i = 0; i < value.size; ++i) result.parts[i] = value.parts[i];
    return result;
  }
  const Expansion<2> eabx = difference(b.x, a.x), eaby = difference(b.y, a.y);
  const Expansion<2> eacx = difference(c.x, a.x), eacy = difference(c.y, a.y);
  return minus(product(eabx, eacy), product(eacx, eaby));
}

// The in-circle determinant from exact differences: each term is a 2 x 2 minor, exact in four
// parts, scaled twice by single doubles.
int inCircleSignOfExactDifferences(double adx, double ady, double bdx, double bdy, double cdx,
                                   double cdy) {
  const Expansion<4> bc = minus(product(bdx, cdy), product(cdx, bdy));
  const Expansion<4> ca = minus(product(cdx, ady), product(adx, cdy));
  const Expansion<4> ab = minus(product(adx, bdy), product(bdx, ady));
  const auto lifted = [](const Expansion<4>& minor, double dx, double dy) {
    return sum(scale(scale(minor, dx), dx), scale(scale(minor, dy), dy));
  };
  return exactSign(sum(sum(lifted(bc, adx, ady), lifted(ca, bdx, bdy)), lifted(ab, cdx, cdy)));
}

// True when the four points are the corners of a rectangle with sides along the axes: two x
// values and two y values, each pair of them once. Such corners lie on one circle exactly.
bool axisAlignedRectangle(const Node& a, const Node& b, const Node& c, const Node& d) {
  const Node* others[3] = {&b, &c, &d};
  for (int i = 0; i < 3; ++i) {
    // others[i] shares a's x, others[j] a's y, and others[k] is the corner opposite a.
    const Node& sameX = *others[i];
    if (sameX.x != a.x || sameX.y == a.y) continue;
    for (int j = 0; j < 3; ++j) {
      if (j == i) continue;
      const Node& sameY = *others[j];
      const Node& opposite = *others[3 - i - j];
      if (sameY.y == a.y && sameY.x != a.x && opposite.x == sameY.x && opposite.y == sameX.y) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace

namespace predicates_detail {

int inCircleSignExact(const Node& a, const Node& b, const Node& c, const Node& d) {
  // Regular grids of points (gridded data, lattices) give many such quadruples.
  if (axisAlignedRectangle(a, b, c, d)) return 0;
  double adx, ady, bdx, bdy, cdx, cdy;
  if (exactDifference(a.x, d.x, adx) & exactDifference(a.y, d.y, ady) &
      exactDifference(b.x, d.x, bdx) & exactDifference(b.y, d.y, bdy) &
      exactDifference(c.x, d.x, cdx) & exactDifference(c.y, d.y, cdy)) {
    return inCircleSignOfExactDifferences(adx, ady, bdx, bdy, cdx, cdy);
  }
  const Expansion<2> eadx = difference(a.x, d.x), eady = difference(a.y, d.y);
  const Expansion<2> ebdx = difference(b.x, d.x), ebdy = difference(b.y, d.y);
  const Expansion<2> ecdx = difference(c.x, d.x), ecdy = difference(c.y, d.y);
  const auto bc = minus(product(ebdx, ecdy), product(ecdx, ebdy));
  const auto ca = minus(product(ecdx, eady), product(eadx, ecdy));
  const auto ab = minus(product(eadx, ebdy), product(ebdx, eady));
  const auto aLift = sum(product(eadx, eadx), product(eady, eady));
  const auto bLift = sum(product(ebdx, ebdx), product(ebdy, ebdy));
  const auto cLift = sum(product(ecdx, ecdx), product(ecdy, ecdy));
  return exactSign(sum(sum(product(aLift, bc), product(bLift, ca)), product(cLift, ab)));
}

int orientationSignExact(const Node& a, const Node& b, const Node& c) {
  // On lattices many points share a row or a column: each product then has a factor that is
  // exactly 0, and so has the orientation.
  if ((b.x == a.x || c.y == a.y) && (c.x == a.x || b.y == a.y)) return 0;
  return exactSign(orientationExact(a, b, c));
}

int productSumSignExact(double a, double b, double c, double d, double e, double f, double g,
                        double h) {
  return exactSign(sum(product(difference(a, b), difference(c, d)),
                       product(difference(e, f), difference(g, h))));
}

}  // namespace predicates_detail

int compareDistances(const Node& a, const Node& b, const Node& s) {
  const double ax = a.x - s.x, ay = a.y - s.y;
  const double bx = b.x - s.x, by = b.y - s.y;
  const double first = ax * ax + ay * ay;
  const double second = bx * bx + by * by;
  // Four rounded differences squared and three sums: well inside 8 eps of the magnitudes.
  if (const int sign =
          certainSign(first - second, 8.0 * kEpsilon * (first + second) + kUnderflowMargin)) {
    return sign;
  }
  const Expansion<2> eax = difference(a.x, s.x), eay = difference(a.y, s.y);
  const Expansion<2> ebx = difference(b.x, s.x), eby = difference(b.y, s.y);
  return exactSign(
      minus(sum(product(eax, eax), product(eay, eay)), sum(product(ebx, ebx), product(eby, eby))));
}

double orientationValue(const Node& a, const Node& b, const Node& c) {
  const double left = (b.x - a.x) * (c.y - a.y);
  const double right = (c.x - a.x) * (b.y - a.y);
  const double value = left - right;
  // The rounding error is within 4.001 eps of the magnitude; where the value is more than a
  // thousandth of that, its relative error is below 5e-13. Thinner triangles are computed
  // exactly and rounded once.
  if (certainSign(value, 1e-3 * (std::abs(left) + std::abs(right)) + kUnderflowMargin) != 0) {
    return value;
  }
  const Expansion<16> exact = orientationExact(a, b, c);
  return exact.finite() ? exact.estimate() : value;
}

}  // namespace meshfill
