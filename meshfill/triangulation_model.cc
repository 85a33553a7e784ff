// The model side of the triangulation: its nodes, its triangles and the search marks.
#include "meshfill/triangulation.h"

namespace meshfill {

void Triangulation::addPoint(double x, double y, double z) {
  nodes.pushBack(points, nodes.add(Node{x, y, z}));
}

void Triangulation::updateCurrentMarket() {
  currentMarket += 1;
  // Zero means the counter wrapped round: marks left from old searches could match new ones, so
  // all are cleared and counting resumes at 1, keeping 0 for unmarked triangles.
  if (currentMarket != 0) return;
  currentMarket = 1;
  for (std::size_t t = 0; t < triangles.size(); ++t) triangles[t].market = 0;
}

namespace {

std::vector<const Node*> listNodes(const NodeStore& nodes, const NodeList& list) {
  std::vector<const Node*> result;
  result.reserve(list.count);
  for (NodeId id = list.head; id != kNoNode; id = nodes.next(id)) result.push_back(&nodes[id]);
  return result;
}

}  // namespace

std::vector<const Node*> Triangulation::pointsInOrder() const { return listNodes(nodes, points); }

// The hull walk pushes corners in front and edge splits append at the back, so corners precede
// split nodes.
std::vector<const Node*> Triangulation::coverInOrder() const { return listNodes(nodes, cover); }

// The caller must link the neighbours; splitting keeps earlier triangle pointers across this call,
// so growth must not move triangles.
Triangle* Triangulation::appendTriangle(Node* a, Node* b, Node* c) {
  return &triangles.push_back(Triangle{{a, b, c}, {nullptr, nullptr, nullptr}, 0});
}

}  // namespace meshfill
