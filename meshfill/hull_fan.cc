#include "meshfill/hull_fan.h"

#include <algorithm>
#include <cmath>

#include "meshfill/predicates.h"

namespace meshfill {

int clearSideOfLine(const Node& p, const Node& a, const Node& b) {
  const double abx = b.x - a.x, aby = b.y - a.y;
  const double apx = p.x - a.x, apy = p.y - a.y;
  const double cross = abx * apy - apx * aby;
  // A difference of two doubles is rounded relative to itself, whatever the size of the
  // coordinates, so the cross product's rounding is a few units in the last place of the
  // products: a margin of 1e-12 of them (a turn of 1e-12 radians) is far above it.
  const double ab = std::abs(abx) + std::abs(aby);
  const double ap = std::abs(apx) + std::abs(apy);
  const double margin = 1e-12 * ab * ap;
  if (!std::isfinite(cross) || !std::isfinite(margin)) return 0;
  if (cross > margin) return 1;
  if (cross < -margin) return -1;
  return 0;
}

void HullFan::build(std::span<const Node* const> input) {
  corners_.clear();
  directions_.clear();
  core_.clear();
  const std::size_t n = input.size();
  if (n < 3) return;
  // The corners lie anywhere in memory: each pass below reads the copy instead. Megabytes for a
  // round hull, as are the angles: on huge pages (see common/large_block.h).
  common::LargeVector<Node> corners(n);
  for (std::size_t i = 0; i < n; ++i) corners[i] = *input[i];
  double sx = 0.0, sy = 0.0;
  for (const Node& corner : corners) {
    sx += corner.x;
    sy += corner.y;
  }
  centreX_ = sx / static_cast<double>(n);
  centreY_ = sy / static_cast<double>(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (clearSideOfLine(corners[(i + 2) % n], corners[i], corners[(i + 1) % n]) < 0) return;
  }
  const Node centre{centreX_, centreY_, 0.0};
  common::LargeVector<double> angles(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (clearSideOfLine(centre, corners[i], corners[(i + 1) % n]) <= 0) return;
    angles[i] = std::atan2(corners[i].y - centreY_, corners[i].x - centreX_);
  }
  rotation_ =
      static_cast<std::size_t>(std::min_element(angles.begin(), angles.end()) - angles.begin());
  directions_.resize(n);
  for (std::size_t k = 0; k < n; ++k) directions_[k] = angles[(rotation_ + k) % n];
  for (std::size_t k = 1; k < n; ++k) {
    if (!(directions_[k] > directions_[k - 1])) {
      directions_.clear();
      return;
    }
  }
  corners_ = std::move(corners);
  buildCore();
}

void HullFan::buildCore() {
  // Along +x, +x+y, +y, -x+y, -x, -x-y, -y, +x-y: counter-clockwise round a convex polygon.
  constexpr double kDir[8][2] = {{1, 0},  {1, 1},   {0, 1},  {-1, 1},
                                 {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
  core_.clear();
  for (const auto& direction : kDir) {
    std::size_t extreme = 0;
    double reach = direction[0] * corners_[0].x + direction[1] * corners_[0].y;
    for (std::size_t i = 1; i < corners_.size(); ++i) {
      const double v = direction[0] * corners_[i].x + direction[1] * corners_[i].y;
      if (v > reach) {
        extreme = i;
        reach = v;
      }
    }
    if (core_.empty() || !samePlace(core_.back(), corners_[extreme])) {
      core_.push_back(corners_[extreme]);
    }
  }
  while (core_.size() > 1 && samePlace(core_.back(), core_.front())) core_.pop_back();
  // Taken from rounded reaches, the corners are checked: the test below is sound only for a
  // convex polygon that runs counter-clockwise.
  const std::size_t m = core_.size();
  for (std::size_t i = 0; i < m && m >= 3; ++i) {
    if (orientationSign(core_[i], core_[(i + 1) % m], core_[(i + 2) % m]) <= 0) {
      core_.clear();
      return;
    }
  }
  if (m < 3) core_.clear();
}

bool HullFan::insideCore(const Node& p) const {
  const std::size_t m = core_.size();
  if (m == 0) return false;
  for (std::size_t i = 0; i < m; ++i) {
    if (orientationSign(core_[i], core_[(i + 1) % m], p) <= 0) return false;
  }
  return true;
}

std::size_t HullFan::wedgeOf(double x, double y) const {
  const std::size_t n = corners_.size();
  const double direction = std::atan2(y - centreY_, x - centreX_);
  const std::size_t above = static_cast<std::size_t>(
      std::upper_bound(directions_.begin(), directions_.end(), direction) - directions_.begin());
  // Before the first direction or from the last on, the point is in the wedge that closes the
  // circle: from the corner of the last direction to that of the first.
  const std::size_t k = above == 0 ? n - 1 : above - 1;
  return (rotation_ + k) % n;
}

int HullFan::clearSide(const Node& p, std::size_t i) const {
  const std::size_t n = corners_.size();
  return clearSideOfLine(p, corners_[i % n], corners_[(i + 1) % n]);
}

}  // namespace meshfill
