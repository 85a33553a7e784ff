/*
 * Generates inputs for triangulation tests. Each generator depends on its arguments alone and
 * returns nodes with z = 0; setSmooth or setPlane then overwrites z in place from the final x and
 * y. addAll hands over plain coordinates, so heights set on the vector after it do not reach the
 * triangulation. cornerAt goes the other way, from coordinates to a node of the built mesh.
 */
#include "meshfill/testing/point_sets.h"

#include <cmath>
#include <random>

namespace meshfill::testing {

std::vector<Node> randomPoints(int count, std::uint64_t seed, double side) {
  // mt19937_64 is fully specified; the distributions are not, so the scaling is done here.
  std::mt19937_64 generator(seed);
  // The shift keeps the top 53 of 64 bits, which a double holds exactly, so the product with 2^-53
  // runs from 0 to 1 - 2^-53 unrounded; only the factor side can round.
  auto coordinate = [&] { return static_cast<double>(generator() >> 11) * 0x1p-53 * side; };
  std::vector<Node> points;
  for (int i = 0; i < count; ++i) {
    // x takes the first draw and y the second, so a smaller count with the same seed gives a
    // prefix of the larger set.
    const double x = coordinate();
    const double y = coordinate();
    points.push_back(Node{x, y, 0.0});
  }
  return points;
}

std::vector<Node> shiftedRandomPoints(int count, std::uint64_t seed, double x0, double y0,
                                      double extent) {
  std::vector<Node> points = randomPoints(count, seed, extent);
  for (Node& point : points) {
    // The sum rounds to the spacing of doubles near x0, about 9.3e-10 at 4194304, so different
    // offsets can land on one coordinate.
    point.x += x0;
    point.y += y0;
  }
  return points;
}

std::vector<Node> decimalLattice(int numerator, int denominator, int size,
                                 std::initializer_list<LatticeCut> cuts, int i0, int j0) {
  // An integer over a power of ten, divided once, is the double nearest the decimal.
  const auto coordinate = [&](int index) {
    // The product is taken in int and must fit. For the step 1 / 10, index 3 gives 3 / 10 = 0.3,
    // while 3 * 0.1 would give 0.30000000000000004.
    return static_cast<double>(index * numerator) / denominator;
  };
  std::vector<Node> points;
  for (int i = 0; i <= size; ++i) {
    for (int j = 0; j <= size; ++j) {
      bool kept = true;
      // Cuts see i and j before i0 and j0 are added, and points on the cut line stay: size 2 with
      // the cut {1, 1, 2} keeps six of nine points.
      for (const LatticeCut& cut : cuts) kept = kept && cut.a * i + cut.b * j <= cut.c;
      if (kept) points.push_back(Node{coordinate(i0 + i), coordinate(j0 + j), 0.0});
    }
  }
  return points;
}

std::vector<Node> rotatedLattice(int size, double step, double angle, double x0, double y0) {
  const double c = std::cos(angle), s = std::sin(angle);
  std::vector<Node> points;
  for (int i = 0; i < size; ++i) {
    for (int j = 0; j < size; ++j) {
      const double u = i * step, v = j * step;
      points.push_back(Node{x0 + (c * u - s * v), y0 + (s * u + c * v), 0.0});
    }
  }
  return points;
}

std::vector<Node> hexagonalLattice(int size, double step, double x0, double y0) {
  const double rowHeight = step * std::sqrt(3.0) / 2;
  std::vector<Node> points;
  for (int j = 0; j < size; ++j) {
    for (int i = 0; i < size; ++i) {
      points.push_back(Node{x0 + (i + j / 2.0) * step, y0 + j * rowHeight, 0.0});
    }
  }
  return points;
}

std::vector<Node> roadStations(int count, int x0, int y0, int dx, int dy, int denominator) {
  std::vector<Node> points;
  for (int k = 0; k < count; ++k) {
    points.push_back(Node{static_cast<double>(x0 + k * dx) / denominator,
                          static_cast<double>(y0 + k * dy) / denominator, 0.0});
  }
  return points;
}

std::vector<Node> sliverQuad(double x0, double y0, double extent, double height) {
  return {{x0, y0, 0.0},
          {x0 + extent, y0, 0.0},
          {x0 + extent / 2, y0 + height, 0.0},
          {x0 + extent / 2, y0 + extent, 0.0}};
}

void setSmooth(std::vector<Node>& points, double x0, double y0, double extent) {
  for (Node& point : points) {
    const double u = (point.x - x0) / extent, v = (point.y - y0) / extent;
    point.z = 100 + 40 * std::sin(3 * u + 1) * std::cos(2 * v) + 25 * u * v;
  }
}

void setPlane(std::vector<Node>& points, double a, double b, double c) {
  for (Node& point : points) point.z = a * point.x + b * point.y + c;
}

void addAll(Triangulation& triangulation, const std::vector<Node>& points) {
  for (const Node& point : points) triangulation.addPoint(point.x, point.y, point.z);
}

// Compares exactly, so x and y must be the very doubles that were added. A point that is no
// triangle's corner is not found.
const Node* cornerAt(const Triangulation& triangulation, double x, double y) {
  for (std::size_t t = 0; t < triangulation.triangles.size(); ++t) {
    for (const Node* corner : triangulation.triangles[t].nodes) {
      if (corner->x == x && corner->y == y) return corner;
    }
  }
  return nullptr;
}

}  // namespace meshfill::testing
