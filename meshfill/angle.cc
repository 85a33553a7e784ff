#include "meshfill/angle.h"

#include <cmath>

namespace meshfill {

double angle(Node a, Node b, Node c) {
  if (samePlace(a, b) || samePlace(b, c)) return kFullTurn;
  const double ux = b.x - a.x;
  const double uy = b.y - a.y;
  const double vx = c.x - b.x;
  const double vy = c.y - b.y;
  double cosine = (ux * vx + uy * vy) / std::sqrt((ux * ux + uy * uy) * (vx * vx + vy * vy));
  if (cosine > 1.0) cosine = 1.0;
  if (cosine < -1.0) cosine = -1.0;
  const double cross = ux * (c.y - a.y) - uy * (c.x - a.x);
  // A cross that is not a number is taken as a left turn.
  if (cross > 0.0 || std::isnan(cross)) return kFullTurn - std::acos(cosine);
  return std::acos(cosine);
}

}  // namespace meshfill
