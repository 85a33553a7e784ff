#include "meshfill/costest.h"

#include <cmath>

namespace meshfill {

namespace {

constexpr double kMaxCosine = 0.99;

// False when one of the lengths is 0 or the cosine of the angle between the two vectors is
// above the limit.
bool angleIsWide(double dot, double lengthProduct) {
  if (lengthProduct == 0.0) return false;
  return !(dot / lengthProduct > kMaxCosine);
}

}  // namespace

bool cosTest(Node a, Node b, Node c) {
  const double px = a.x - c.x, py = a.y - c.y;  // c -> a
  const double qx = b.x - c.x, qy = b.y - c.y;  // c -> b
  const double rx = a.x - b.x, ry = a.y - b.y;  // b -> a
  const double p = std::sqrt(px * px + py * py);
  const double q = std::sqrt(qx * qx + qy * qy);
  const double r = std::sqrt(rx * rx + ry * ry);
  if (!angleIsWide(px * qx + py * qy, p * q)) return false;  // angle at c
  if (!angleIsWide(px * rx + py * ry, p * r)) return false;  // angle at a
  return angleIsWide(qx * -rx + qy * -ry, q * r);            // angle at b: (b-c).(b-a)
}

}  // namespace meshfill
