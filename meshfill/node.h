// The point of the triangulation: a position in the plane and the value carried there.
#pragma once

namespace meshfill {

// Geometry works in x and y; z is the value and takes part only in the surface normals and
// in interpolation.
struct Node {
  double x;
  double y;
  double z;
};

// True when the two nodes lie at the same place (z is not looked at).
inline bool samePlace(const Node& a, const Node& b) { return a.x == b.x && a.y == b.y; }

// 2 pi, the value `angle` returns when a direction is undefined.
inline constexpr double kFullTurn = 6.283185307179586;

}  // namespace meshfill
