// One step of the straight walk through the triangulation towards a point.
#pragma once

#include "meshfill/node.h"
#include "meshfill/triangle.h"

namespace meshfill {

// Twice the signed area of a, b, c.
inline double orientation(const Node& a, const Node& b, const Node& c) {
  return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
}

// The neighbour of t across an edge that has p strictly on its far side; t itself when there
// is none (p inside t or on its boundary), when t has zero area, or when that edge is on the
// hull (p lies outside it).
inline Triangle* stepTowards(const Node& p, Triangle* t) {
  const Node& v0 = *t->nodes[0];
  const Node& v1 = *t->nodes[1];
  const Node& v2 = *t->nodes[2];
  const double area = orientation(v0, v1, v2);
  if (area == 0.0) return t;
  Triangle* next = nullptr;
  if (area * orientation(v1, v2, p) < 0.0) {
    next = t->neighbours[0];
  } else if (area * orientation(v2, v0, p) < 0.0) {
    next = t->neighbours[1];
  } else if (area * orientation(v0, v1, p) < 0.0) {
    next = t->neighbours[2];
  }
  return next != nullptr ? next : t;
}

}  // namespace meshfill
