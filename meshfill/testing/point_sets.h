// Point sets for the tests.
#pragma once

#include <cstdint>
#include <vector>

#include "meshfill/node.h"
#include "meshfill/triangulation.h"

namespace meshfill::testing {

// count points uniformly spread over [0, side) x [0, side), z = 0; the same seed gives the same
// points on every platform.
std::vector<Node> randomPoints(int count, std::uint64_t seed, double side = 100.0);

// Sets z = a x + b y + c on every point.
void setPlane(std::vector<Node>& points, double a, double b, double c);

// Adds the points to the triangulation in order.
void addAll(Triangulation& triangulation, const std::vector<Node>& points);

// Finds the node at (x, y) among the corners of the triangulation's triangles; null if none.
const Node* cornerAt(const Triangulation& triangulation, double x, double y);

}  // namespace meshfill::testing
