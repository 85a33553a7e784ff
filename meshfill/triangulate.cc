#include "meshfill/triangulate.h"

#include <cstddef>
#include <new>
#include <span>
#include <thread>
#include <vector>

#include "common/large_block.h"
#include "meshfill/helper_thread.h"
#include "meshfill/insertion_order.h"

namespace meshfill {

void triangulate(Triangulation& triangulation, bool helperThreads, double eps) {
  // The build's steps one by one, so that the triangles' memory is known between the first two.
  (void)triangulation.buildCover();
  // The hull's walk has given the extent, and with it whether the refinement may split.
  triangulation.insertionOrder =
      insertionOrderFromEnvironment(!triangulation.refinementSplitsNothing(eps));
  // Before the triangles' memory is taken: the nodes are stored twice for a moment.
  triangulation.storeNodesInInsertionOrder();
  std::vector<std::span<std::byte>> triangleMemory;
  try {
    triangleMemory = triangulation.triangles.reserve(triangulation.mostTriangles());
  } catch (const std::bad_alloc&) {
  }
  std::jthread triangleMapper = threadIfAny(helperThreads, [&] {
    for (const std::span<std::byte> memory : triangleMemory) common::populateAhead(memory);
  });
  (void)triangulation.addTrianglesByCover();
  (void)triangulation.addRemainingTriangles();
  if (triangleMapper.joinable()) triangleMapper.join();
}

}  // namespace meshfill
