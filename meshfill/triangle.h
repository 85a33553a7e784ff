// The triangle of the triangulation with its neighbour links, and an edge waiting for the
// Delaunay check.
#pragma once

#include <cstdint>

#include "meshfill/node.h"

namespace meshfill {

// neighbours[k] is the triangle across the edge opposite corner k, null on the outer boundary.
// When A.neighbours[k] is B, B has a slot holding A and the two share the corners of A other
// than corner k. Corners may run either way round; every test that depends on the orientation
// normalises it. Triangles are changed in place and never freed before the triangulation is.
struct Triangle {
  Node* nodes[3];
  Triangle* neighbours[3];
  std::uint64_t market;  // visit mark of the triangle search
};

// The edge that first and second share; second may be null (a boundary edge, nothing to do).
struct TrianglesPair {
  Triangle* first;
  Triangle* second;
};

// The index of the corner of t that is the node, -1 when the node is none of them.
inline int findCorner(const Triangle& t, const Node* node) {
  for (int k = 2; k >= 0; --k) {
    if (t.nodes[k] == node) return k;
  }
  return -1;
}

// The third of the corner indexes 0, 1, 2 when two different ones are given.
inline int thirdIndex(int i, int j) { return 3 - i - j; }

// Sets the three neighbour slots of t.
inline void setNeighbours(Triangle& t, Triangle* n0, Triangle* n1, Triangle* n2) {
  t.neighbours[0] = n0;
  t.neighbours[1] = n1;
  t.neighbours[2] = n2;
}

// Every neighbour slot of t that holds from now holds to.
inline void replaceNeighbour(Triangle& t, const Triangle* from, Triangle* to) {
  for (Triangle*& slot : t.neighbours) {
    if (slot == from) slot = to;
  }
}

}  // namespace meshfill
