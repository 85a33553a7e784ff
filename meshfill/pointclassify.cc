#include "meshfill/pointclassify.h"

#include <cmath>

namespace meshfill {

int pointClassify(Node p, Node a, Node b) {
  const double abx = b.x - a.x, aby = b.y - a.y;
  const double apx = p.x - a.x, apy = p.y - a.y;
  const double cross = abx * apy - apx * aby;
  if (cross > 0.0) return kLeft;
  if (cross < 0.0) return kRight;
  if (abx * apx < 0.0 || aby * apy < 0.0) return kBehind;
  // The lengths themselves are compared, not their squares, so that rounding decides as the
  // distances do.
  if (std::sqrt(apx * apx + apy * apy) > std::sqrt(abx * abx + aby * aby)) return kBeyond;
  return kBetween;
}

}  // namespace meshfill
