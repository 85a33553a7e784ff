#include "meshfill/insertion_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "meshfill/testing/point_sets.h"
#include "meshfill/testing/validate.h"
#include "meshfill/triangulation.h"

namespace meshfill {
namespace {

using testing::addAll;
using testing::randomPoints;

using Place = std::pair<double, double>;
using Corners = std::vector<Place>;

// Every triangle as its sorted corner places, the triangles sorted: the triangulation whatever
// the order of the list and of each triangle's corners.
std::vector<Corners> triangleSet(const Triangulation& triangulation) {
  std::vector<Corners> result;
  for (std::size_t t = 0; t < triangulation.triangles.size(); ++t) {
    Corners corners;
    for (const Node* node : triangulation.triangles[t].nodes) {
      corners.emplace_back(node->x, node->y);
    }
    std::sort(corners.begin(), corners.end());
    result.push_back(corners);
  }
  std::sort(result.begin(), result.end());
  return result;
}

std::vector<NodeId> firstIds(NodeId count) {
  std::vector<NodeId> ids(count);
  for (NodeId id = 0; id < count; ++id) ids[id] = id;
  return ids;
}

TEST(InsertionOrderTest, HilbertIndexWalksTheCellsOfEachSquareOneNeighbourAtATime) {
  // The first 4^k indices fill the square of 2^k cells a side, each cell next to the one before.
  constexpr std::uint32_t kSide = 64;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> cellAt(kSide * kSide, {kSide, kSide});
  for (std::uint32_t i = 0; i < kSide; ++i) {
    for (std::uint32_t j = 0; j < kSide; ++j) {
      const std::uint32_t d = hilbertIndex(i, j);
      ASSERT_LT(d, kSide * kSide) << i << " " << j;
      ASSERT_EQ(cellAt[d].first, kSide) << "index " << d << " given twice";
      cellAt[d] = {i, j};
    }
  }
  for (std::size_t d = 1; d < cellAt.size(); ++d) {
    const auto [i0, j0] = cellAt[d - 1];
    const auto [i1, j1] = cellAt[d];
    EXPECT_EQ((i0 > i1 ? i0 - i1 : i1 - i0) + (j0 > j1 ? j0 - j1 : j1 - j0), 1u) << d;
  }
  EXPECT_EQ(hilbertIndex(8191, 0), 8192u * 8192u - 1);  // the far end of the whole curve
}

TEST(InsertionOrderTest, CurveOrderIsAFixedPermutationThatRunsAlongTheCurve) {
  const std::vector<Node> points = randomPoints(5000, 21);
  NodeStore nodes;
  for (const Node& p : points) (void)nodes.add(p);
  const std::vector<NodeId> ids = firstIds(static_cast<NodeId>(points.size()));
  const common::LargeVector<NodeId> order = curveOrder(nodes, ids);
  EXPECT_EQ(std::set<NodeId>(order.begin(), order.end()).size(), ids.size());
  EXPECT_EQ(order.size(), ids.size());
  EXPECT_EQ(curveOrder(nodes, ids), order);
  // The same on every machine and in every version that keeps the grids it made: any change
  // to the order changes which diagonal cocircular points get. The first round, and places
  // in later rounds along the curve.
  EXPECT_EQ(std::vector<NodeId>(order.begin(), order.begin() + 6),
            (std::vector<NodeId>{2291, 3959, 3890, 2982, 1829, 2949}));
  EXPECT_EQ((std::vector<NodeId>{order[1000], order[2500], order[2501], order[4999]}),
            (std::vector<NodeId>{2864, 782, 1049, 4877}));
  // The last round, half the points, goes along the curve: steps between neighbours in the
  // order are short, where in the drawn order they average a third of the side.
  double curveSteps = 0.0, drawnSteps = 0.0;
  const common::LargeVector<NodeId> drawn = drawnOrder(ids);
  for (std::size_t k = order.size() / 2 + 1; k < order.size(); ++k) {
    curveSteps += std::hypot(nodes[order[k]].x - nodes[order[k - 1]].x,
                             nodes[order[k]].y - nodes[order[k - 1]].y);
    drawnSteps += std::hypot(nodes[drawn[k]].x - nodes[drawn[k - 1]].x,
                             nodes[drawn[k]].y - nodes[drawn[k - 1]].y);
  }
  EXPECT_LT(curveSteps * 10, drawnSteps);
}

TEST(InsertionOrderTest, DrawnOrderIsTheSrandZeroSwapOrder) {
  const std::vector<NodeId> ids = firstIds(1000);
  std::rand();  // the order does not depend on the generator's earlier state
  const common::LargeVector<NodeId> order = drawnOrder(ids);
  std::vector<NodeId> expected = ids;
  std::srand(0);
  for (std::size_t j = 0; j < expected.size(); ++j) {
    std::swap(expected[j],
              expected[j + static_cast<std::size_t>(std::rand()) % (expected.size() - j)]);
  }
  EXPECT_EQ(std::vector<NodeId>(order.begin(), order.end()), expected);
}

TEST(InsertionOrderTest, BothOrdersGiveTheSameTriangulationInGeneralPosition) {
  struct Case {
    const char* name;
    std::vector<Node> points;
  };
  std::vector<Node> ring;
  for (int k = 0; k < 700; ++k) {
    const double a = k * 0.00897;
    const double r = k % 3 == 0 ? 50.0 : 49.99;
    ring.push_back(Node{50.0 + r * std::cos(a), 50.0 + r * std::sin(a), 0.0});
  }
  const Case cases[] = {{"uniform", randomPoints(3000, 5)}, {"near a circle", ring}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Triangulation curve, drawn;
    addAll(curve, c.points);
    addAll(drawn, c.points);
    curve.insertionOrder = InsertionOrder::kCurve;
    drawn.insertionOrder = InsertionOrder::kDrawn;
    curve.build();
    drawn.build();
    testing::expectValidTriangulation(curve);
    EXPECT_EQ(triangleSet(curve), triangleSet(drawn));
  }
}

// Storing the nodes in the order of their insertion must change nothing but their addresses: the
// same triangles in the same slots of the same list, the lists in the same orders, the copies
// left out the same (a copy keeps its own z), on points in general position, a lattice whose
// squares are cocircular (where the order decides the diagonals), and a round hull.
TEST(InsertionOrderTest, NodesStoredInInsertionOrderChangeNothingButTheirAddresses) {
  using Point = std::tuple<double, double, double>;
  const auto pointOf = [](const Node* node) { return Point{node->x, node->y, node->z}; };
  const auto listed = [&](const std::vector<const Node*>& nodes) {
    std::vector<Point> points;
    for (const Node* node : nodes) points.push_back(pointOf(node));
    return points;
  };
  const auto slots = [&](const Triangulation& triangulation) {
    std::vector<Point> corners;
    for (std::size_t t = 0; t < triangulation.triangles.size(); ++t) {
      for (const Node* node : triangulation.triangles[t].nodes) corners.push_back(pointOf(node));
    }
    return corners;
  };
  std::vector<Node> copies = randomPoints(2000, 9);
  for (int k = 0; k < 2000; k += 7) copies.push_back(Node{copies[k].x, copies[k].y, 5.0 + k});
  std::vector<Node> lattice = testing::rotatedLattice(40, 1.0, 0.0);
  std::vector<Node> ring;
  for (int k = 0; k < 500; ++k) {
    const double a = k * 0.01256;
    const double r = k % 2 == 0 ? 50.0 : 48.0;
    ring.push_back(Node{r * std::cos(a), r * std::sin(a), k * 0.5});
  }
  const std::pair<const char*, const std::vector<Node>*> cases[] = {
      {"random with copies", &copies}, {"lattice", &lattice}, {"ring", &ring}};
  for (const auto& [name, points] : cases) {
    SCOPED_TRACE(name);
    Triangulation stored, kept;
    addAll(stored, *points);
    addAll(kept, *points);
    ASSERT_EQ(stored.build(), kDone);
    ASSERT_EQ(kept.buildCover(), kDone);
    ASSERT_EQ(kept.addTrianglesByCover(), kDone);
    ASSERT_EQ(kept.addRemainingTriangles(), kDone);
    testing::expectValidTriangulation(stored);
    EXPECT_EQ(slots(stored), slots(kept));
    EXPECT_EQ(listed(stored.coverInOrder()), listed(kept.coverInOrder()));
    EXPECT_EQ(listed(stored.pointsInOrder()), listed(kept.pointsInOrder()));
    EXPECT_EQ(pointOf(stored.coverStart), pointOf(kept.coverStart));
  }
}

TEST(InsertionOrderTest, TheCurveUnlessTheRefinementMaySplitOrTheSettingSaysOtherwise) {
  struct Case {
    const char* setting;  // null: unset
    InsertionOrder unrefined;
    InsertionOrder refined;
  };
  constexpr InsertionOrder kCurve = InsertionOrder::kCurve, kDrawn = InsertionOrder::kDrawn;
  const Case cases[] = {{nullptr, kCurve, kDrawn}, {"", kCurve, kDrawn},
                        {"rand", kDrawn, kDrawn},  {"curve", kCurve, kCurve},
                        {"RAND", kCurve, kDrawn},  {"rand ", kCurve, kDrawn}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting == nullptr ? "unset" : c.setting);
    EXPECT_EQ(insertionOrderFor(c.setting, false), c.unrefined);
    EXPECT_EQ(insertionOrderFor(c.setting, true), c.refined);
  }
}

}  // namespace
}  // namespace meshfill
