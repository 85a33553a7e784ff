// Geometric decisions that are exact in sign: orientation, in-circle and their relatives.
//
// Coordinates are doubles, so every such decision is the sign of a polynomial in rational
// numbers and has one right answer. Computed in plain doubles, the answer is rounding noise
// wherever the exact value is small against the terms it is made of: points nearly on one
// line, nearly on one circle, or far from the origin against their spacing (projected
// coordinates). Each predicate here first computes the value in doubles together with a bound
// on its rounding error; when the value is farther from 0 than the bound its sign is certain.
// Otherwise (rarely, except on exact lattices) the value is computed again without rounding,
// as a sum of doubles that do not overlap (expansion arithmetic), and its sign read off.
//
// Exact as long as no product of coordinate differences overflows or falls below the normal
// range of doubles: coordinates between about 1e-70 and 1e70 apart. Beyond that the answer is
// still a fixed function of the input (no input can make a caller loop), but may be wrong.
//
// The arithmetic relies on IEEE doubles rounding to nearest with no fused multiply-add: the
// build turns contraction off for the whole tree.
#pragma once

#include <cmath>

#include "meshfill/node.h"

namespace meshfill {

namespace predicates_detail {

// The unit roundoff of doubles, 2^-53.
inline constexpr double kEpsilon = 1.1102230246251565e-16;
// Relative error bound of the sum or difference of two products of differences, computed in
// doubles: (4 + 16 eps) eps of the sum of the products' magnitudes, somewhat above what the
// rounding of two differences, a product and the final sum can do.
inline constexpr double kTwoProductsBound = (4.0 + 16.0 * kEpsilon) * kEpsilon;
// Shewchuk's bound for the in-circle determinant computed in doubles relative to one point.
inline constexpr double kInCircleBound = (10.0 + 96.0 * kEpsilon) * kEpsilon;
// Added to every bound: products that fall below the normal range of doubles lose digits
// beyond what the relative bounds allow (but never more than this), and a bound of 0 would let
// a value of 0 pass as certain.
inline constexpr double kUnderflowMargin = 1e-290;

int orientationSignExact(const Node& a, const Node& b, const Node& c);
int productSumSignExact(double a, double b, double c, double d, double e, double f, double g,
                        double h);
int inCircleSignExact(const Node& a, const Node& b, const Node& c, const Node& d);

// +1 or -1 when the value is farther from 0 than its error bound, else 0 (undecided). A value
// or a bound that is not a number, or infinite, leaves it undecided too.
inline int certainSign(double value, double bound) {
  if (value > bound) return 1;
  if (-value > bound) return -1;
  return 0;
}

}  // namespace predicates_detail

// +1 when c lies left of the directed line a->b (a, b, c counter-clockwise), -1 when right, 0
// when the three lie on one line. The sign of (b - a) x (c - a).
inline int orientationSign(const Node& a, const Node& b, const Node& c) {
  using namespace predicates_detail;
  const double left = (b.x - a.x) * (c.y - a.y);
  const double right = (c.x - a.x) * (b.y - a.y);
  const double bound = kTwoProductsBound * (std::abs(left) + std::abs(right)) + kUnderflowMargin;
  const int sign = certainSign(left - right, bound);
  return sign != 0 ? sign : orientationSignExact(a, b, c);
}

// The sign of (a - b)(c - d) + (e - f)(g - h), exactly.
inline int productSumSign(double a, double b, double c, double d, double e, double f, double g,
                          double h) {
  using namespace predicates_detail;
  const double first = (a - b) * (c - d);
  const double second = (e - f) * (g - h);
  const double bound = kTwoProductsBound * (std::abs(first) + std::abs(second)) + kUnderflowMargin;
  const int sign = certainSign(first + second, bound);
  return sign != 0 ? sign : productSumSignExact(a, b, c, d, e, f, g, h);
}

// +1 when d lies strictly inside the circle through a, b and c, -1 when strictly outside, 0
// when on it, for a, b, c counter-clockwise; the sign is reversed when they run clockwise.
// (When a, b, c lie on one line the circle degenerates to that line, and the sign tells the
// side of it d is on; callers look at the orientation first.) Computed relative to d, so that
// points far from the origin against their spacing are decided as quickly as points near it.
inline int inCircleSign(const Node& a, const Node& b, const Node& c, const Node& d) {
  using namespace predicates_detail;
  const double adx = a.x - d.x, ady = a.y - d.y;
  const double bdx = b.x - d.x, bdy = b.y - d.y;
  const double cdx = c.x - d.x, cdy = c.y - d.y;
  const double bdxcdy = bdx * cdy, cdxbdy = cdx * bdy;
  const double cdxady = cdx * ady, adxcdy = adx * cdy;
  const double adxbdy = adx * bdy, bdxady = bdx * ady;
  const double aLift = adx * adx + ady * ady;
  const double bLift = bdx * bdx + bdy * bdy;
  const double cLift = cdx * cdx + cdy * cdy;
  const double value =
      aLift * (bdxcdy - cdxbdy) + bLift * (cdxady - adxcdy) + cLift * (adxbdy - bdxady);
  const double permanent = (std::abs(bdxcdy) + std::abs(cdxbdy)) * aLift +
                           (std::abs(cdxady) + std::abs(adxcdy)) * bLift +
                           (std::abs(adxbdy) + std::abs(bdxady)) * cLift;
  const int sign = certainSign(value, kInCircleBound * permanent + kUnderflowMargin);
  return sign != 0 ? sign : inCircleSignExact(a, b, c, d);
}

// The sign of |a - s|^2 - |b - s|^2: +1 when a lies farther from s than b, exactly.
int compareDistances(const Node& a, const Node& b, const Node& s);

// Twice the signed area of a, b, c, (b - a) x (c - a), with a relative error below 5e-13
// however thin the triangle, and 0 exactly when the three lie on one line. (Computed in plain
// doubles it may be all rounding for a sliver.)
double orientationValue(const Node& a, const Node& b, const Node& c);

}  // namespace meshfill
