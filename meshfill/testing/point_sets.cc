#include "meshfill/testing/point_sets.h"

#include <random>

namespace meshfill::testing {

std::vector<Node> randomPoints(int count, std::uint64_t seed, double side) {
  // mt19937_64 is fully specified; the distributions are not, so the scaling is done here.
  std::mt19937_64 generator(seed);
  auto coordinate = [&] { return static_cast<double>(generator() >> 11) * 0x1p-53 * side; };
  std::vector<Node> points;
  for (int i = 0; i < count; ++i) {
    const double x = coordinate();
    const double y = coordinate();
    points.push_back(Node{x, y, 0.0});
  }
  return points;
}

void setPlane(std::vector<Node>& points, double a, double b, double c) {
  for (Node& point : points) point.z = a * point.x + b * point.y + c;
}

void addAll(Triangulation& triangulation, const std::vector<Node>& points) {
  for (const Node& point : points) triangulation.addPoint(point.x, point.y, point.z);
}

const Node* cornerAt(const Triangulation& triangulation, double x, double y) {
  for (std::size_t t = 0; t < triangulation.triangles.size(); ++t) {
    for (const Node* corner : triangulation.triangles[t].nodes) {
      if (corner->x == x && corner->y == y) return corner;
    }
  }
  return nullptr;
}

}  // namespace meshfill::testing
