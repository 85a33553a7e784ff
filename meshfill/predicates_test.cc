#include "meshfill/predicates.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <utility>
#include <vector>

namespace meshfill {
namespace {

// Exact references: every double is a rational number.
mpq_class exact(double v) { return mpq_class(v); }

int sign(const mpq_class& v) { return sgn(v); }

mpq_class exactOrientation(const Node& a, const Node& b, const Node& c) {
  return (exact(b.x) - exact(a.x)) * (exact(c.y) - exact(a.y)) -
         (exact(c.x) - exact(a.x)) * (exact(b.y) - exact(a.y));
}

int exactInCircle(const Node& a, const Node& b, const Node& c, const Node& d) {
  const mpq_class adx = exact(a.x) - exact(d.x), ady = exact(a.y) - exact(d.y);
  const mpq_class bdx = exact(b.x) - exact(d.x), bdy = exact(b.y) - exact(d.y);
  const mpq_class cdx = exact(c.x) - exact(d.x), cdy = exact(c.y) - exact(d.y);
  const mpq_class det = (adx * adx + ady * ady) * (bdx * cdy - cdx * bdy) +
                        (bdx * bdx + bdy * bdy) * (cdx * ady - adx * cdy) +
                        (cdx * cdx + cdy * cdy) * (adx * bdy - bdx * ady);
  return sign(det);
}

int exactDistanceComparison(const Node& a, const Node& b, const Node& s) {
  const mpq_class ax = exact(a.x) - exact(s.x), ay = exact(a.y) - exact(s.y);
  const mpq_class bx = exact(b.x) - exact(s.x), by = exact(b.y) - exact(s.y);
  return sign(ax * ax + ay * ay - bx * bx - by * by);
}

Node moved(Node p, int ulpsX, int ulpsY) {
  for (; ulpsX > 0; --ulpsX) p.x = std::nextafter(p.x, INFINITY);
  for (; ulpsX < 0; ++ulpsX) p.x = std::nextafter(p.x, -INFINITY);
  for (; ulpsY > 0; --ulpsY) p.y = std::nextafter(p.y, INFINITY);
  for (; ulpsY < 0; ++ulpsY) p.y = std::nextafter(p.y, -INFINITY);
  return p;
}

// Near-degenerate configurations, each perturbed point by point over a window of units in the
// last place: the rows where plain doubles decide wrongly.
struct Config {
  const char* name;
  Node a, b, c, d;
};

const Config kNearDegenerate[] = {
    // Points on the line y = x, far from the unit square's corners.
    {"diagonal", {0.5, 0.5, 0}, {12, 12, 0}, {24, 24, 0}, {3, 3, 0}},
    // Decimal steps that are not exact in binary.
    {"decimal line", {0.1, 0.9, 0}, {0.3, 0.7, 0}, {0.7, 0.3, 0}, {0.9, 0.1, 0}},
    // Projected coordinates: a square of 10 km in metres.
    {"projected",
     {500000, 6000000, 0},
     {510000, 6000000, 0},
     {510000, 6010000, 0},
     {500000, 6010000, 0}},
    // A degree at longitude 100.
    {"geographic", {100.25, 50.5, 0}, {101.25, 50.5, 0}, {101.25, 51.5, 0}, {100.25, 51.5, 0}},
    // 1e7 times the extent away from the origin.
    {"very far", {1e7, 1e7, 0}, {1e7 + 1, 1e7, 0}, {1e7 + 1, 1e7 + 1, 0}, {1e7, 1e7 + 1, 0}},
};

TEST(PredicatesTest, OrientationSignIsExactNearALine) {
  for (const Config& config : kNearDegenerate) {
    SCOPED_TRACE(config.name);
    int wrong = 0;
    for (const auto& [p, q] : {std::pair{config.a, config.b}, std::pair{config.a, config.c},
                               std::pair{config.b, config.d}}) {
      // Points on the line through p and q as far as rounding allows, then moved off it by a
      // few units in the last place.
      const Node onLine[] = {{(p.x + q.x) / 2, (p.y + q.y) / 2, 0},
                             {2 * q.x - p.x, 2 * q.y - p.y, 0},
                             {p.x + (q.x - p.x) * 0.3, p.y + (q.y - p.y) * 0.3, 0}};
      for (const Node& r : onLine) {
        for (int i = -5; i <= 5; ++i) {
          for (int j = -5; j <= 5; ++j) {
            // Each rotation of the three takes its differences from another point, so some
            // are rounded and some exact.
            const Node c = moved(r, i, j);
            const int expected = sign(exactOrientation(p, q, c));
            if (orientationSign(p, q, c) != expected) ++wrong;
            if (orientationSign(c, p, q) != expected) ++wrong;
            if (orientationSign(q, c, p) != expected) ++wrong;
          }
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(PredicatesTest, ProductSumAndDistanceSignsAreExact) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  for (int n = 0; n < 2000; ++n) {
    // Near ties: b is a rotated copy of a about s, so |a - s| and |b - s| agree to rounding.
    const double offset = std::pow(10.0, n % 8);
    const Node s{offset + unit(random), offset + unit(random), 0};
    const double angle = unit(random) * 3;
    const double rx = unit(random), ry = unit(random);
    const Node a{s.x + rx, s.y + ry, 0};
    const Node b{s.x + rx * std::cos(angle) - ry * std::sin(angle),
                 s.y + rx * std::sin(angle) + ry * std::cos(angle), 0};
    EXPECT_EQ(compareDistances(a, b, s), exactDistanceComparison(a, b, s));
    // The dot product of a - s and b - s, near 0 when the angle is near a quarter turn.
    const int expected = sign((exact(a.x) - exact(s.x)) * (exact(b.x) - exact(s.x)) +
                              (exact(a.y) - exact(s.y)) * (exact(b.y) - exact(s.y)));
    EXPECT_EQ(productSumSign(a.x, s.x, b.x, s.x, a.y, s.y, b.y, s.y), expected);
  }
  // Exact ties.
  EXPECT_EQ(compareDistances({3, 4, 0}, {5, 0, 0}, {0, 0, 0}), 0);
  EXPECT_EQ(compareDistances({0.1, 0.2, 0}, {0.2, 0.1, 0}, {0.3, 0.3, 0}),
            exactDistanceComparison({0.1, 0.2, 0}, {0.2, 0.1, 0}, {0.3, 0.3, 0}));
  EXPECT_EQ(productSumSign(1, 0, 1, 0, 0, 1, 1, 0), 0);
}

TEST(PredicatesTest, InCircleSignIsExactNearACircle) {
  for (const Config& config : kNearDegenerate) {
    SCOPED_TRACE(config.name);
    int wrong = 0;
    for (int i = -4; i <= 4; ++i) {
      for (int j = -4; j <= 4; ++j) {
        const Node d = moved(config.d, i, j);
        // Both orientations of a, b, c.
        if (inCircleSign(config.a, config.b, config.c, d) !=
            exactInCircle(config.a, config.b, config.c, d)) {
          ++wrong;
        }
        if (inCircleSign(config.c, config.b, config.a, d) !=
            exactInCircle(config.c, config.b, config.a, d)) {
          ++wrong;
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
  // The four corners of a rectangle lie on one circle exactly, in any order and at any offset;
  // a hair off a corner they do not.
  const Node r[4] = {
      {0.1, 0.3, 0}, {500000.7, 0.3, 0}, {500000.7, 6000000.9, 0}, {0.1, 6000000.9, 0}};
  for (int first = 0; first < 4; ++first) {
    const Node& a = r[first];
    const Node& b = r[(first + 1) % 4];
    const Node& c = r[(first + 2) % 4];
    const Node& d = r[(first + 3) % 4];
    EXPECT_EQ(inCircleSign(a, b, c, d), 0);
    EXPECT_EQ(inCircleSign(a, c, b, d), 0);
    const Node off = moved(d, 1, 0);
    EXPECT_EQ(inCircleSign(a, b, c, off), exactInCircle(a, b, c, off));
    EXPECT_NE(inCircleSign(a, b, c, off), 0);
  }
  EXPECT_EQ(inCircleSign({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.5, 0.5, 0}), 1);
  EXPECT_EQ(inCircleSign({0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0.5, 0.5, 0}), -1);
}

TEST(PredicatesTest, InCircleSignIsExactOnNearlyCocircularPointsAtEveryOffset) {
  // Points on a circle, rounded: nearly cocircular, decided by their last bits.
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> turn(0.0, 6.283185307179586);
  for (const double offset : {0.0, 1e3, 5e5, 6e6, 1e7}) {
    SCOPED_TRACE(offset);
    int wrong = 0;
    for (int n = 0; n < 500; ++n) {
      Node p[4];
      for (Node& q : p) {
        const double t = turn(random);
        q = Node{offset + 500 * std::cos(t), offset + 500 * std::sin(t), 0};
      }
      if (inCircleSign(p[0], p[1], p[2], p[3]) != exactInCircle(p[0], p[1], p[2], p[3])) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(PredicatesTest, OrientationValueOfSliversIsAccurate) {
  // Triangles whose area is down to 1e-16 of their squared size, and exactly flat ones.
  const Node a{0.1, 0.7, 0};
  const Node b{500000.3, 6000000.9, 0};
  for (int k = -20; k <= 20; ++k) {
    // c lies k units in the last place off the middle of a-b (which rounds onto the line).
    const Node middle{(a.x + b.x) / 2, (a.y + b.y) / 2, 0};
    const Node c = moved(middle, 0, k);
    const mpq_class reference = exactOrientation(a, b, c);
    const double value = orientationValue(a, b, c);
    if (reference == 0) {
      EXPECT_EQ(value, 0.0);
      continue;
    }
    const mpq_class error = (mpq_class(value) - reference) / reference;
    const double relative = std::abs(error.get_d());
    EXPECT_LT(relative, 5e-13) << "k = " << k;
    EXPECT_EQ(orientationSign(a, b, c), sign(reference));
  }
}

TEST(PredicatesTest, OverflowAndUnderflowNeverHang) {
  // Beyond the exact range the answer is only required to be a number.
  const Node huge{1e300, 1e300, 0}, tiny{1e-300, -1e-300, 0}, zero{0, 0, 0};
  EXPECT_LE(std::abs(orientationSign(huge, tiny, zero)), 1);
  EXPECT_LE(std::abs(inCircleSign(huge, tiny, zero, Node{-1e300, 1e300, 0})), 1);
  EXPECT_LE(std::abs(compareDistances(huge, tiny, zero)), 1);
  EXPECT_TRUE(std::isfinite(orientationValue(tiny, zero, Node{2e-300, 3e-300, 0})));
}

}  // namespace
}  // namespace meshfill
