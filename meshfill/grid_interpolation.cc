#include "meshfill/grid_interpolation.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "meshfill/helper_thread.h"
#include "meshfill/progress.h"
#include "meshfill/walk_ahead.h"

namespace meshfill {

namespace {

// The blocks are taken in order by whichever thread is free: the run's thread and, on the
// second core, a helper. The run's thread hands them on in order as they are done, so only the
// few blocks between the next to hand on and the last taken are in memory. The helper only
// reads the triangulation; the nodes whose search would mark triangles it leaves to the run's
// thread. A node's value does not depend on which thread values it or where its search starts,
// so the values are those of one thread doing all.
class BlockValuing {
 public:
  BlockValuing(Triangulation& triangulation, int dim1, const GridBlocks& blocks,
               ValuedBlocks& output)
      : triangulation_(triangulation),
        dim1_(dim1),
        blocks_(blocks),
        output_(output),
        count_(blocks.blockCount()) {}

  // Stops and waits for the helper, whichever way the run's thread leaves.
  ~BlockValuing() { stopHelper(); }

  BlockValuing(const BlockValuing&) = delete;
  BlockValuing& operator=(const BlockValuing&) = delete;

  // Values blocks on a helper beside the run's thread; does nothing if it gets no thread.
  void startHelper(bool allowed) {
    helper_ = threadIfAny(allowed, [this] { helperLoop(); });
  }

  // Values the blocks with the helper and hands them on in order, calling delivered(nodes)
  // with the nodes done so far after each. Memory running out on the helper is raised here.
  template <typename Delivered>
  RunResult run(Delivered delivered) {
    Worker worker(blocks_);
    RunResult result = frontLoop(worker, delivered);
    stopHelper();
    if (helperFailure_) std::rethrow_exception(helperFailure_);
    return result;
  }

 private:
  // How many blocks may be in memory at once: the one handed on next, and those taken after it.
  static constexpr std::size_t kSlots = 4;

  enum class State { kFree, kWorking, kDone };

  struct Slot {
    ValuedBlock block;
    std::vector<std::uint32_t> left;  // nodes the helper left to the run's thread
    RunResult read;
    State state = State::kFree;
  };

  // A thread's reader and its place in the surface, kept from one of its blocks to the next.
  struct Worker {
    explicit Worker(const GridBlocks& blocks) : reader(blocks) {}
    GridBlockReader reader;
    Triangle* columnStart = nullptr;
  };

  Slot& slotOf(std::size_t b) { return slots_[b % kSlots]; }

  template <typename Delivered>
  RunResult frontLoop(Worker& worker, Delivered delivered) {
    std::unique_lock lock(mutex_);
    while (delivered_ < count_ && !stop_) {
      Slot& next = slotOf(delivered_);
      if (next.state == State::kDone) {
        lock.unlock();
        if (next.read.code != kCompleted) return std::move(next.read);
        finishLeftOver(next);
        output_.deliver(next.block);
        delivered(std::min<std::uint64_t>(
            blocks_.nodeCount(), static_cast<std::uint64_t>(delivered_ + 1) * kBlockNodes));
        lock.lock();
        next.state = State::kFree;
        ++delivered_;
        changed_.notify_all();
      } else if (taken_ < count_ && taken_ < delivered_ + kSlots) {
        Slot& slot = takeBlock();
        lock.unlock();
        valueOnFront(worker, slot);
        lock.lock();
        slot.state = State::kDone;
      } else {
        changed_.wait(lock);
      }
    }
    return RunResult{};
  }

  void helperLoop() {
    Worker worker(blocks_);
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock,
                    [&] { return stop_ || taken_ >= count_ || taken_ < delivered_ + kSlots; });
      if (stop_ || taken_ >= count_) return;
      Slot& slot = takeBlock();
      lock.unlock();
      try {
        valueOnHelper(worker, slot);
      } catch (...) {
        lock.lock();
        helperFailure_ = std::current_exception();
        stop_ = true;
        changed_.notify_all();
        return;
      }
      lock.lock();
      slot.state = State::kDone;
      changed_.notify_all();
    }
  }

  // With the lock held: the next block, in its slot.
  Slot& takeBlock() {
    Slot& slot = slotOf(taken_);
    slot.block.index = taken_++;
    slot.state = State::kWorking;
    slot.left.clear();
    return slot;
  }

  void stopHelper() {
    if (!helper_.joinable()) return;
    {
      const std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    helper_.join();
  }

  // The row of the node at place j of block b within its column.
  std::size_t rowOf(const Slot& slot, std::size_t j) const {
    return (slot.block.index * kBlockNodes + j) % static_cast<std::size_t>(dim1_);
  }

  // Reads the slot's block and values each node through valueNode(node, near), which moves near
  // to the node's triangle. Nodes of a column lie side by side, and the first node of a column
  // beside the first of the column before: each search starts where the one next to it ended,
  // or where the walk started early towards the node arrived (WalkAhead).
  template <typename ValueNode>
  bool walkBlock(Worker& worker, Slot& slot, ValueNode valueNode) {
    slot.read = worker.reader.read(slot.block.index, slot.block.nodes);
    if (slot.read.code != kCompleted) return false;
    std::vector<Node>& nodes = slot.block.nodes;
    const auto nodeAt = [&](std::size_t j) -> const Node& { return nodes[j]; };
    WalkAhead<decltype(nodeAt), false> ahead(triangulation_.cache, nodes.size(), nodeAt);
    Triangle* near = worker.columnStart;
    for (std::size_t j = 0; j < nodes.size(); ++j) {
      const bool columnBegins = rowOf(slot, j) == 0;
      if (columnBegins) near = worker.columnStart;
      if (Triangle* start = ahead.next(j)) near = start;
      valueNode(j, near);
      if (columnBegins) worker.columnStart = near;
    }
    return true;
  }

  void valueOnFront(Worker& worker, Slot& slot) {
    std::vector<Node>& nodes = slot.block.nodes;
    const bool read = walkBlock(worker, slot, [&](std::size_t j, Triangle*& near) {
      nodes[j].z = triangulation_.valueOfNode(nodes[j], near);
    });
    if (read) output_.prepare(slot.block);
  }

  void valueOnHelper(Worker& worker, Slot& slot) {
    std::vector<Node>& nodes = slot.block.nodes;
    const Triangulation& reader = triangulation_;
    slot.left.reserve(kBlockNodes);
    const bool read = walkBlock(worker, slot, [&](std::size_t j, Triangle*& near) {
      double value = 0.0;
      if (reader.valueOfNodeWithoutMarks(nodes[j], near, value)) {
        nodes[j].z = value;
      } else {
        slot.left.push_back(static_cast<std::uint32_t>(j));  // within the room reserved
      }
    });
    if (read && slot.left.empty()) output_.prepare(slot.block);
  }

  // The nodes the helper left, valued on the run's thread; the block is prepared then.
  void finishLeftOver(Slot& slot) {
    if (slot.left.empty()) return;
    for (const std::uint32_t j : slot.left) {
      Node& node = slot.block.nodes[j];
      node.z = triangulation_.valueOfNode(node);
    }
    slot.left.clear();
    output_.prepare(slot.block);
  }

  Triangulation& triangulation_;
  const int dim1_;
  const GridBlocks& blocks_;
  ValuedBlocks& output_;
  const std::size_t count_;
  std::array<Slot, kSlots> slots_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t taken_ = 0;      // blocks taken by either thread
  std::size_t delivered_ = 0;  // blocks handed on
  bool stop_ = false;
  std::exception_ptr helperFailure_;
  std::jthread helper_;
};

}  // namespace

RunResult interpolate(Triangulation& triangulation, int dim1, int dim2, const GridBlocks& blocks,
                      ValuedBlocks& output, bool helperThreads) {
  say("   Interpolation:");
  std::int64_t lastPrinted = 0;
  std::int64_t columnsTold = 0;
  // The line of each column done, as one thread going from the first column on would print it.
  const auto tellColumnsUpTo = [&](std::int64_t columns) {
    for (; columnsTold < columns; ++columnsTold) {
      const std::int64_t percent = (columnsTold * 100) / dim2;
      if (percent != lastPrinted) {
        say("   processed " + std::to_string(percent) + " % of points");
        lastPrinted = percent;
      }
    }
  };
  BlockValuing valuing(triangulation, dim1, blocks, output);
  valuing.startHelper(helperThreads && blocks.blockCount() > 1);
  RunResult result = valuing.run([&](std::uint64_t nodesDone) {
    tellColumnsUpTo(static_cast<std::int64_t>(nodesDone / static_cast<std::uint64_t>(dim1)));
  });
  if (result.code != kCompleted) return result;
  // Columns without nodes (dim1 is 0) are done at once.
  tellColumnsUpTo(dim2);
  return result;
}

}  // namespace meshfill
