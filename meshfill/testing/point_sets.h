// Point sets for the tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "meshfill/node.h"
#include "meshfill/triangulation.h"

namespace meshfill::testing {

// count points uniformly spread over [0, side) x [0, side), z = 0; the same seed gives the same
// points on every platform.
std::vector<Node> randomPoints(int count, std::uint64_t seed, double side = 100.0);

// count points uniformly spread over [x0, x0 + extent) x [y0, y0 + extent): far from the origin
// their coordinates keep only the last few digits for the extent.
std::vector<Node> shiftedRandomPoints(int count, std::uint64_t seed, double x0, double y0,
                                      double extent);

// Keeps the lattice indices (i, j) with a i + b j <= c: an exact cut whatever the step.
struct LatticeCut {
  int a;
  int b;
  int c;
};

// The points ((i0 + i) s, (j0 + j) s), 0 <= i, j <= size, within every cut, for the decimal step
// s = numerator / denominator: each coordinate is the double nearest the decimal, as a file
// gives it, so points on one line in decimals rarely are in doubles.
std::vector<Node> decimalLattice(int numerator, int denominator, int size,
                                 std::initializer_list<LatticeCut> cuts, int i0 = 0, int j0 = 0);

// The square lattice (i step, j step), 0 <= i, j < size, turned by angle about the origin and
// moved by (x0, y0); every coordinate computed in double.
std::vector<Node> rotatedLattice(int size, double step, double angle, double x0 = 0.0,
                                 double y0 = 0.0);

// The rhombus of size x size points of the hexagonal lattice, ((i + j / 2) step, j step
// sqrt(3) / 2) moved by (x0, y0): its rows at 60 degrees lie on lines in exact arithmetic only.
std::vector<Node> hexagonalLattice(int size, double step, double x0 = 0.0, double y0 = 0.0);

// count stations along a straight road: ((x0 + k dx) / denominator, (y0 + k dy) / denominator),
// k = 0 ... count - 1, each the double nearest the fraction.
std::vector<Node> roadStations(int count, int x0, int y0, int dx, int dy, int denominator);

// Four points whose Delaunay triangulation holds the sliver (x0, y0), (x0 + extent, y0),
// (x0 + extent / 2, y0 + height) below a triangle up to (x0 + extent / 2, y0 + extent).
std::vector<Node> sliverQuad(double x0, double y0, double extent, double height);

// Sets a smooth surface that is not a plane: the triangles, not only the corners, decide its
// interpolated values. (x0, y0) and extent scale it to the points' area.
void setSmooth(std::vector<Node>& points, double x0, double y0, double extent);

// Sets z = a x + b y + c on every point.
void setPlane(std::vector<Node>& points, double a, double b, double c);

// Adds the points to the triangulation in order.
void addAll(Triangulation& triangulation, const std::vector<Node>& points);

// Finds the node at (x, y) among the corners of the triangulation's triangles; null if none.
const Node* cornerAt(const Triangulation& triangulation, double x, double y);

}  // namespace meshfill::testing
