#include "meshfill/insertion_order.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace meshfill {

common::LargeVector<NodeId> drawnOrder(std::span<const NodeId> ids) {
  common::LargeVector<NodeId> order(ids.begin(), ids.end());
  const std::size_t n = order.size();
  std::srand(0);
  for (std::size_t j = 0; j < n; ++j) {
    const std::size_t k = j + static_cast<std::size_t>(std::rand()) % (n - j);
    std::swap(order[j], order[k]);
  }
  return order;
}

std::uint32_t hilbertIndex(std::uint32_t i, std::uint32_t j) {
  std::uint32_t d = 0;
  for (std::uint32_t s = std::uint32_t{1} << 12; s > 0; s >>= 1) {
    const std::uint32_t ri = (i & s) != 0 ? 1 : 0;
    const std::uint32_t rj = (j & s) != 0 ? 1 : 0;
    d += s * s * ((3 * ri) ^ rj);
    // Turn the quadrant so that the curve inside it starts and ends where its neighbours meet.
    if (rj == 0) {
      if (ri == 1) {
        i = s - 1 - (i & (s - 1));
        j = s - 1 - (j & (s - 1));
      }
      std::swap(i, j);
    }
  }
  return d;
}

namespace {

// splitmix64 of x: a mix whose output is fixed by its definition, not by a library.
std::uint64_t mixed(std::uint64_t x) {
  std::uint64_t z = x + 0x9e3779b97f4a7c15ULL;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// About this many points go in first, in one round.
constexpr std::size_t kFirstRound = 64;

// The cell of a coordinate among 8192 over [low, high]; the same doubles give the same cell on
// every machine with IEEE arithmetic.
std::uint32_t cellOf(double v, double low, double high) {
  if (!(high > low)) return 0;
  const double scaled = (v - low) / (high - low) * 8192.0;
  if (!(scaled > 0.0)) return 0;  // also not a number
  if (scaled >= 8191.0) return 8191;
  return static_cast<std::uint32_t>(scaled);
}

// The last index of the curve.
constexpr std::uint32_t kCurveEnd = 8192u * 8192u - 1;

}  // namespace

common::LargeVector<NodeId> curveOrder(const NodeStore& nodes, std::span<const NodeId> ids) {
  const std::size_t n = ids.size();
  common::LargeVector<NodeId> order;
  if (n == 0) return order;
  double xLow = 0.0, xHigh = 0.0, yLow = 0.0, yHigh = 0.0;
  bool any = false;
  for (const NodeId id : ids) {
    const Node& p = nodes[id];
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    xLow = any ? std::min(xLow, p.x) : p.x;
    xHigh = any ? std::max(xHigh, p.x) : p.x;
    yLow = any ? std::min(yLow, p.y) : p.y;
    yHigh = any ? std::max(yHigh, p.y) : p.y;
    any = true;
  }
  // Each point goes to the last round with chance 1/2, to the one before with 1/4, and so on;
  // the first round takes what is left, about kFirstRound points. The chance comes from the
  // point's place among ids, mixed with a fixed seed. One sort by (round, place on the curve)
  // then gives the rounds in turn, each along the curve.
  int rounds = 0;
  while ((kFirstRound << rounds) < n && rounds < 31) ++rounds;
  // Each entry is (key << 32 | place), sorted by its key with a stable radix sort, eleven bits
  // a pass from the lowest: of equal keys the earlier place stays first.
  common::LargeVector<std::uint64_t> entries(n);
  for (std::size_t j = 0; j < n; ++j) {
    const Node& p = nodes[ids[j]];
    const int fromLast = std::min(std::countr_zero(mixed(j) | (std::uint64_t{1} << 63)), rounds);
    const std::uint32_t round = static_cast<std::uint32_t>(rounds - fromLast);
    std::uint32_t curve = hilbertIndex(cellOf(p.x, xLow, xHigh), cellOf(p.y, yLow, yHigh));
    // Every other round runs the curve backwards: it starts where the round before ended.
    if (round % 2 == 1) curve = kCurveEnd - curve;
    entries[j] = std::uint64_t{round << 26 | curve} << 32 | j;
  }
  {
    common::LargeVector<std::uint64_t> sorted(n);
    constexpr int kBits = 11;
    std::vector<std::size_t> start((std::size_t{1} << kBits) + 1);
    for (int shift = 32; shift < 64; shift += kBits) {
      const auto digit = [shift](std::uint64_t entry) {
        return static_cast<std::size_t>((entry >> shift) & ((std::uint64_t{1} << kBits) - 1));
      };
      std::fill(start.begin(), start.end(), 0);
      for (const std::uint64_t entry : entries) ++start[digit(entry) + 1];
      for (std::size_t d = 1; d < start.size(); ++d) start[d] += start[d - 1];
      for (const std::uint64_t entry : entries) sorted[start[digit(entry)]++] = entry;
      entries.swap(sorted);
    }
  }
  order.resize(n);
  for (std::size_t k = 0; k < n; ++k) order[k] = ids[static_cast<std::uint32_t>(entries[k])];
  return order;
}

InsertionOrder insertionOrderFor(const char* orderSetting, bool refinementMaySplit) {
  const std::string_view setting = orderSetting != nullptr ? orderSetting : "";
  if (setting == "rand") return InsertionOrder::kDrawn;
  if (setting == "curve") return InsertionOrder::kCurve;
  return refinementMaySplit ? InsertionOrder::kDrawn : InsertionOrder::kCurve;
}

InsertionOrder insertionOrderFromEnvironment(bool refinementMaySplit) {
  return insertionOrderFor(std::getenv("MESHFILL_ORDER"), refinementMaySplit);
}

}  // namespace meshfill
