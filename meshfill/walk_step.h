// One step of the straight walk through the triangulation towards a point.
#pragma once

#include "meshfill/node.h"
#include "meshfill/predicates.h"
#include "meshfill/triangle.h"

namespace meshfill {

// The neighbour of t across an edge that has p strictly on its far side; t itself when there
// is none (p inside t or on its boundary), when t has zero area, or when that edge is on the
// hull (p lies outside it). Decided on exact orientations, so a walk through a Delaunay
// triangulation never turns back.
inline Triangle* stepTowards(const Node& p, Triangle* t) {
  const Node& v0 = *t->nodes[0];
  const Node& v1 = *t->nodes[1];
  const Node& v2 = *t->nodes[2];
  const int area = orientationSign(v0, v1, v2);
  if (area == 0) return t;
  Triangle* next = nullptr;
  if (area * orientationSign(v1, v2, p) < 0) {
    next = t->neighbours[0];
  } else if (area * orientationSign(v2, v0, p) < 0) {
    next = t->neighbours[1];
  } else if (area * orientationSign(v0, v1, p) < 0) {
    next = t->neighbours[2];
  }
  return next != nullptr ? next : t;
}

}  // namespace meshfill
