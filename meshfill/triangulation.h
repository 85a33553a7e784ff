// The Delaunay triangulation of the source points: construction, point location,
// interpolation and refinement all work on one Triangulation object.
#pragma once

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "meshfill/edge_set.h"
#include "meshfill/hull_fan.h"
#include "meshfill/insertion_order.h"
#include "meshfill/node.h"
#include "meshfill/pair_queue.h"
#include "meshfill/searchcache.h"
#include "meshfill/stable_store.h"
#include "meshfill/triangle.h"

namespace meshfill {

struct StrictHull;

// Results of the internal operations.
enum : int {
  kDone = 0,      // done; for a point: inside the triangle or on one of its edges
  kNothing = 1,   // nothing to do; for a point: in no triangle
  kOnCorner = 2,  // the point is at the place of a corner
};

// A surface normal or a triangle normal, (x, y, z).
struct Normal {
  double x;
  double y;
  double z;
};

// Owns every node and triangle of a run. Nodes and triangles keep their addresses until the
// triangulation is destroyed; nothing is removed from cover or triangles before that.
class Triangulation {
 public:
  Triangulation() = default;
  Triangulation(const Triangulation&) = delete;
  Triangulation& operator=(const Triangulation&) = delete;

  // --- model (triangulation_model.cc)

  // Appends the node (x, y, z) to the end of points.
  void addPoint(double x, double y, double z);

  // Starts a new search mark. When the mark wraps around to 0 it becomes 1 and every triangle's
  // market is cleared, so the first search after the wrap again finds all unvisited.
  void updateCurrentMarket();

  // The nodes of points and of cover from front to back.
  std::vector<const Node*> pointsInOrder() const;
  std::vector<const Node*> coverInOrder() const;

  // --- construction (triangulation_construction.cc)

  // buildCover, addTrianglesByCover and addRemainingTriangles in this order; returns the result
  // of the last.
  int build();

  // The hull walk. Returns kNothing (and changes nothing) when points holds fewer than three
  // nodes; else moves the hull corners to cover, counter-clockwise from front to back and
  // ending with coverStart, sets the extent fields and returns kDone.
  int buildCover();

  // After buildCover, the most triangles the rest of the build can hold: the fan's, two more
  // for each remaining point.
  std::size_t mostTriangles() const {
    return cover.count >= 3 ? cover.count - 2 + 2 * points.count : 0;
  }

  // In the curve order, before any triangle exists: stores the nodes anew, the hull corners
  // first in cover's order, then the points in the order addRemainingTriangles will insert them.
  // The lists keep their orders and the triangulation stays the same; what changes is where the
  // nodes lie in memory. In the order of the file they lie anywhere in the plane, and on ten
  // million points the insertions and their flips waited mostly for nodes from memory. Does
  // nothing in the drawn order, before the hull exists, or without points.
  void storeNodesInInsertionOrder();

  // Triangulates the hull as a fan from the front corner and makes it Delaunay. Returns
  // kNothing when cover holds two nodes or fewer.
  int addTrianglesByCover();

  // True when refining down to eps can split no edge: eps is beyond the diagonal of the hull's
  // extent, within which every edge lies (with room for the rounding of the lengths).
  bool refinementSplitsNothing(double eps) const {
    return eps > std::hypot(xMax - xMin, yMax - yMin) * (1 + 1e-6);
  }

  // Inserts the remaining points in the order insertionOrder names, fixed so that a run repeats.
  // Points in no triangle or at the place of a corner stay in points. Returns kNothing when
  // there are no triangles or no points.
  int addRemainingTriangles();

  // Splits triangle into three at node, which lies inside it or on one of its inner edges (one
  // of the three then has zero area, and the first flip of the drain gives it area), or into two
  // when node lies on a hull edge; then restores the Delaunay property.
  void addNodeToTriangle(Node* node, Triangle* triangle);

  // Splits the hull edge between corners i and j of t (k is the third corner, t has no neighbour
  // across the edge) at n into t and a new triangle, and queues their outer edges for the
  // Delaunay check (the caller drains them).
  void splitHullEdge(Triangle* t, int i, int j, int k, Node* n);

  // Flips the edge pair.first and pair.second share when the opposite corner of second lies
  // strictly inside the circle through first's corners and the quadrilateral is convex, or when
  // one of the two triangles has zero area with its corner inside the edge. Returns kDone when
  // it flipped, else kNothing.
  int deloneReform(TrianglesPair pair);

  // Takes pairs from the front of the queue and tests each, until the queue is empty. No flip
  // of the drain brings back an edge that an earlier flip of it removed, so the drain ends.
  void drainPairs();

  // --- search and interpolation (triangulation_search.cc)

  // kDone when the point is inside the triangle or on one of its edges, kOnCorner when it is at
  // the place of a corner, kNothing otherwise.
  int pointInTriangle(const Node& node, const Triangle& triangle) const;

  // Finds a triangle that holds the point, starting from the cache's hint (or, when the cache
  // has none, from the triangle passed in), walking straight towards the point and, should the
  // walk stop short, breadth-first over the neighbour links. Returns the code of pointInTriangle
  // for the triangle it stopped at, which it stores in triangle (meaningful for kDone and
  // kOnCorner). A point strictly inside one triangle always finds that one; a point on an edge
  // shared by two finds either.
  int searchTriangleForPoint(const Node& node, Triangle*& triangle);

  // True when the point lies inside the hull polygon or on its boundary, also where hull corners
  // lie on one line; false before the hull exists.
  bool pointInCover(const Node& node) const;

  // The value of the triangulated surface at the point: linear over the triangle that holds it,
  // exact at the corners; 0 outside the hull and when the points span no area.
  double valueOfNode(const Node& node);

  // True when the surface has a value at the point: the points span an area and the point lies
  // in their hull. Elsewhere valueOfNode gives 0, which a product tells apart from a value.
  bool holdsValueAt(const Node& node) const { return hullHasArea && pointInCover(node); }

  // The same, for nodes taken in a row: the search starts from near, the triangle where the
  // node before was found (null for none), and leaves there the triangle of this node. Which
  // triangle a node on an edge goes to does not depend on where the search starts, so the value
  // is the same as above.
  double valueOfNode(const Node& node, Triangle*& near);

  // The same without changing anything, so that other threads may ask while one calls
  // valueOfNode: true, with the value and with near moved to the node's triangle, when a walk
  // from near (or from the cache's hint) arrives at a triangle that alone holds the node; false,
  // leaving both as they were, when the node needs the searches that mark triangles (the walk
  // stopped short, or the node lies on an edge), which valueOfNode then does.
  bool valueOfNodeWithoutMarks(const Node& node, Triangle*& near, double& value) const;

  // --- refinement (triangulation_refinement.cc)

  // Splits the edges of triangles that pass cosTest in passes whose length limit falls by a tenth
  // of the longest edge down to eps (refinementLimits). A flip late in the last pass can still
  // leave an edge longer than eps in a triangle the pass has gone by. REQUIRES: eps > 0, finite.
  void increaseOfDetail(double eps);

  // One pass of increaseOfDetail: splits the edges longer than limit of the triangles mayRefine
  // marks, and marks off those that no later pass can split.
  void refinementPass(double limit);

  // Splits the edge between corners i and j of t (k is the third corner) at the node of
  // newNodeCalculation, and restores the Delaunay property. Returns kNothing and changes
  // nothing when that node would fold a triangle over (it rounded onto an end of the edge or off
  // it, as on edges too short for the precision of their coordinates), else kDone.
  int divisionSideOfTriangle(Triangle* t, int i, int j, int k);

  // The node that splits the edge between corners i and j of t: on the cubic along the edge
  // whose end slopes follow the surface normals, at its inflection when that lies in the middle
  // 80 % of the edge, else at the midpoint.
  Node newNodeCalculation(const Triangle& t, int i, int j, int k) const;

  // The surface normal at corner i of t: the sum of the normals of the triangles around it.
  Normal surfaceNormalCalculation(const Triangle& t, int i, int j, int k) const;

  // The upward normal of t, weighted by size and shape; (0, 0, 0) when t fails cosTest.
  Normal triangleNormalCalculation(const Triangle& t) const;

  // --- members

  NodeStore nodes;  // every node; points and cover order them
  NodeList points;  // source points that are not (yet) corners
  NodeList cover;   // hull corners counter-clockwise ending with coverStart, then later corners
  StableStore<Triangle> triangles;
  double xMin = 0.0, xMax = 0.0, yMin = 0.0, yMax = 0.0, zMin = 0.0, zMax = 0.0;  // of the hull
  Node* coverStart = nullptr;      // the hull corner where the walk began, the last hull corner
  HullFan coverFan;                // the hull corners as a fan, for a quick cover test
  std::size_t walkGuideFrom = 64;  // candidates from which the hull walk takes a guide
  InsertionOrder insertionOrder = InsertionOrder::kCurve;  // of addRemainingTriangles
  SearchCache cache;
  PairQueue pairs;  // edges waiting for the Delaunay check
  std::uint64_t currentMarket = 0;

 private:
  Triangle* appendTriangle(Node* a, Node* b, Node* c);
  // Moves the node from points to the front of cover and widens the extent by it.
  void addHullCorner(NodeId id);
  // The hull walk from start, steered by the corners of hull (strictHull of candidates and
  // start): each step weighs only the points on the edge ahead. True when the walk closed the
  // hull; false when a step was not certain that way, with the corners taken so far in cover
  // and marked in taken, for the gift wrap to go on from.
  bool walkAlongStrictHull(std::span<const NodeId> candidates, const StrictHull& hull, NodeId start,
                           std::vector<bool>& taken);
  // The ids of points in the order insertionOrder names.
  common::LargeVector<NodeId> pointsInInsertionOrder() const;
  // Sets coverStart and the fan of the hull corners once cover holds them, ending with start.
  void finishCover(NodeId start);
  // Walks from t across edges that have the point on their far side and returns the triangle
  // where the walk stops: one that holds the point, or where rounding, a triangle of zero area
  // or the hull stopped it.
  Triangle* walkTowards(const Node& p, Triangle* t) const;
  // The code of pointInTriangle for t or, when t does not hold the point, for the triangle where
  // walkTowards from t stops (stored in t).
  int walkToPoint(const Node& p, Triangle*& t) const;
  // Breadth first over the neighbour links from t, which does not hold the point; the code of
  // pointInTriangle for the first triangle that holds it (stored in t), kNothing if none does.
  int searchBreadthFirst(const Node& p, Triangle*& t);
  // For a point the search found in t (code kDone): when p lies on an edge of t or t has zero
  // area, other triangles next to t may hold p too; of all that do, the first in the list of
  // triangles among those with area (or, when none has area, among all) takes the point (stored
  // in t, its code returned). When one of them has a corner at
  // the place of p (a zero-area triangle can hold a corner inside its span), p is a copy of
  // that corner: kOnCorner. So where a point goes never
  // depends on the hints of the search, and on cocircular points (a regular lattice) the
  // triangulation does not change with them.
  int firstHoldingTriangle(const Node& p, Triangle*& t);
  // searchTriangleForPoint from the given start instead of the cache's hint.
  int searchFrom(const Node& p, Triangle* start, Triangle*& t);
  // The value at a point inside t or on one of its edges.
  static double interpolateInTriangle(const Node& node, const Triangle& t);
  // The value at a point found in t with code r (kDone or kOnCorner).
  static double valueInTriangle(const Node& node, const Triangle& t, int r);

  // Marks a triangle whose corners changed as one the refinement's passes must look at again,
  // unless no edge of it is longer than eps now (finding its index costs more than that test).
  void noteReshaped(const Triangle& t) {
    if (mayRefine.empty() || !longerThanEps(t)) return;
    const std::size_t index = triangles.indexOf(&t);
    if (index < mayRefine.size()) mayRefine[index] = 1;
  }
  bool longerThanEps(const Triangle& t) const;

  bool hullHasArea = false;  // some hull corners are not on one line
  // Set by storeNodesInInsertionOrder for addRemainingTriangles: the points' ids run on from the
  // hull corners' in the order of insertion.
  bool pointsStoredInOrder = false;
  // While the refinement runs: per triangle, 0 when no pass can split it until its corners
  // change (it fails cosTest, or no edge is longer than eps); empty otherwise.
  std::vector<unsigned char> mayRefine;
  double refinementEps = 0.0;    // the eps of the refinement that runs
  EdgeSet flippedAway;           // edges removed by the guarded flips of the current drain
  std::size_t flipsInDrain = 0;  // flips of the current drain so far
  std::vector<TrianglesPair> searchQueue;  // reused by every search
};

// Where the cubic along an edge splits it, and its value there.
struct CubicSplit {
  double s;  // distance from the first end
  double z;
};

// The cubic h along an edge of length l starts at pz with slope sp and ends at pz + dz with
// slope sq. The split goes to its inflection point when that lies between 0.1 l and 0.9 l,
// else to the midpoint.
CubicSplit cubicSplit(double pz, double l, double dz, double sp, double sq);

// The edge-length limits of the refinement passes, from Lmax down to eps: each the previous plus
// Lmax / -10, never below eps, the last one eps.
std::vector<double> refinementLimits(double lmax, double eps);

}  // namespace meshfill
