// Exact checks of a triangulation and of its surface. Every double is a rational number, so
// orientation, in-circle tests and areas are decided here without rounding (GMP rationals behind
// a floating-point filter whose error bound is proven), independently of the geometry under test.
#pragma once

#include <array>
#include <vector>

#include "meshfill/node.h"
#include "meshfill/triangulation.h"

namespace meshfill::testing {

// The sign of the doubled area of a, b, c: 1 counter-clockwise, -1 clockwise, 0 on one line.
int exactOrientation(const Node& a, const Node& b, const Node& c);

// The corners of the convex hull of the points, counter-clockwise, without points that lie on
// an edge; fewer than three when the points span no area.
std::vector<Node> exactHull(const std::vector<Node>& points);

// Points a + k (b - a) / divisions, 0 < k < divisions, on every edge a-b of the points' hull,
// keeping only those whose rounded coordinates lie exactly on the edge.
std::vector<Node> exactPointsOnHullEdges(const std::vector<Node>& points, int divisions);

// Adds a test failure for each fault of a triangulation built from input (the points given to
// addPoint): broken neighbour links; a triangle of zero area although the input spans an area;
// a fold (two neighbours whose third corners are not strictly on opposite sides of their edge);
// absolute areas that do not add up to the area of the input's hull; an edge between two
// triangles that is not locally Delaunay; a boundary corner strictly inside the hull; an input
// point that is no corner (an exact copy of a corner's place may be left out). All exact.
void expectExactlyDelaunay(const Triangulation& triangulation, const std::vector<Node>& input);

// The same after increaseOfDetail: the new nodes may round off the hull's edges outwards, so the
// areas may add up to more than the hull's, never less.
void expectExactlyDelaunayRefined(const Triangulation& triangulation,
                                  const std::vector<Node>& input);

// Adds a test failure for each probe whose valueOfNode is wrong: a probe strictly outside the
// input's hull (or any probe when the input spans no area) must give 0; one inside the hull or
// on its boundary must lie in a triangle of area, where the value is the linear interpolation
// over that triangle, computed exactly, within tolerance, and a corner's own value exactly at
// the corner. Stops after ten failures.
void expectSurfaceExact(Triangulation& triangulation, const std::vector<Node>& input,
                        const std::vector<Node>& probes, double tolerance);

// The triangles of the Delaunay triangulation of points in general position (no three on a
// line, no four on a circle), found by brute force in O(n^4): a reference for small sets.
std::vector<std::array<Node, 3>> bruteForceDelaunay(const std::vector<Node>& points);

// The exact linear value at p over the first triangle that holds p (boundary included), rounded
// to a double; 0 when none holds it.
double exactValueAt(const std::vector<std::array<Node, 3>>& triangles, const Node& p);

}  // namespace meshfill::testing
