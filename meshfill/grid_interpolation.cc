#include "meshfill/grid_interpolation.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <thread>

#include "meshfill/helper_thread.h"
#include "meshfill/progress.h"
#include "meshfill/walk_ahead.h"

namespace meshfill {

namespace {

// The grid's columns (each a run of dim1 nodes in the file) are shared out between the run's
// thread, taking them from the first on, and a helper on the second core, taking them from the
// last back, until the two meet. The helper only reads the triangulation; the nodes whose
// search would mark triangles it leaves to the run's thread. A node's value does not depend on
// where its search starts, so the values are those of one thread doing all.
class GridColumns {
 public:
  GridColumns(Triangulation& triangulation, int dim1, std::int64_t dim2, std::vector<Node>& grid,
              bool helperThreads)
      : triangulation_(triangulation),
        dim1_(dim1),
        dim2_(dim2),
        grid_(grid),
        helperThreads_(helperThreads) {}

  // True, with the column, while some column is not yet taken by either end.
  bool takeFromFront(std::int64_t& column) {
    if (taken_.fetch_add(1, std::memory_order_relaxed) >= dim2_) return false;
    column = front_++;
    return true;
  }

  // Values the nodes of the columns from the last back that the front leaves; returns at once
  // if it does not get a thread.
  void startBack() {
    back_ = threadIfAny(helperThreads_, [this] { valueFromBack(); });
  }

  // Waits for the back, then values the nodes it left. Returns the first column that neither
  // end has valued (dim2 when all are done).
  std::int64_t finishBack() {
    if (back_.joinable()) back_.join();
    for (const std::size_t index : leftToFront_) {
      grid_[index].z = triangulation_.valueOfNode(grid_[index]);
    }
    if (backStoppedAt_ >= 0) {
      for (int r = 0; r < dim1_; ++r) {
        Node& node =
            grid_[static_cast<std::size_t>(backStoppedAt_) * static_cast<std::size_t>(dim1_) +
                  static_cast<std::size_t>(r)];
        node.z = triangulation_.valueOfNode(node);
      }
    }
    return front_;
  }

 private:
  void valueFromBack() {
    const std::size_t rows = static_cast<std::size_t>(dim1_);
    const auto nodeAt = [&](std::size_t j) -> const Node& {
      return grid_[(static_cast<std::size_t>(dim2_) - 1 - j / rows) * rows + j % rows];
    };
    WalkAhead<decltype(nodeAt), false> ahead(triangulation_.cache, grid_.size(), nodeAt);
    const Triangulation& reader = triangulation_;
    std::size_t j = 0;
    Triangle* columnStart = nullptr;
    for (std::int64_t c = dim2_ - 1; taken_.fetch_add(1, std::memory_order_relaxed) < dim2_; --c) {
      Triangle* near = columnStart;
      for (std::size_t r = 0; r < rows; ++r, ++j) {
        if (Triangle* start = ahead.next(j)) near = start;
        const std::size_t index = static_cast<std::size_t>(c) * rows + r;
        double value = 0.0;
        if (reader.valueOfNodeWithoutMarks(grid_[index], near, value)) {
          grid_[index].z = value;
        } else {
          try {
            leftToFront_.push_back(index);
          } catch (const std::bad_alloc&) {
            backStoppedAt_ = c;  // the run's thread values this column again, whole
            return;
          }
        }
        if (r == 0) columnStart = near;
      }
    }
  }

  Triangulation& triangulation_;
  const int dim1_;
  const std::int64_t dim2_;
  std::vector<Node>& grid_;
  const bool helperThreads_;
  std::atomic<std::int64_t> taken_{0};  // columns taken by either end, and attempts past the last
  std::int64_t front_ = 0;              // the next column of the front
  std::vector<std::size_t> leftToFront_;
  std::int64_t backStoppedAt_ = -1;
  std::jthread back_;
};

}  // namespace

void interpolate(Triangulation& triangulation, int dim1, int dim2, std::vector<Node>& grid,
                 bool helperThreads) {
  say("   Interpolation:");
  std::int64_t lastPrinted = 0;
  const auto progress = [&](std::int64_t c) {
    const std::int64_t percent = (c * 100) / dim2;
    if (percent != lastPrinted) {
      say("   processed " + std::to_string(percent) + " % of points");
      lastPrinted = percent;
    }
  };
  // Nodes of a column lie side by side, and the first node of a column beside the first of the
  // column before: each search starts where the one next to it ended, or where the walk started
  // early towards the node arrived (WalkAhead).
  Triangle* columnStart = nullptr;
  const auto gridNode = [&](std::size_t j) -> const Node& { return grid[j]; };
  WalkAhead<decltype(gridNode), false> ahead(triangulation.cache, grid.size(), gridNode);
  GridColumns columns(triangulation, dim1, dim2, grid, helperThreads);
  columns.startBack();
  std::int64_t c = 0;
  while (columns.takeFromFront(c)) {
    Triangle* near = columnStart;
    std::size_t index = static_cast<std::size_t>(c) * static_cast<std::size_t>(dim1);
    for (int r = 0; r < dim1; ++r, ++index) {
      if (Triangle* start = ahead.next(index)) near = start;
      grid[index].z = triangulation.valueOfNode(grid[index], near);
      if (r == 0) columnStart = near;
    }
    progress(c);
  }
  // The progress lines of the columns the back did follow as if this thread had done them.
  for (c = columns.finishBack(); c < dim2; ++c) progress(c);
}

}  // namespace meshfill
