/*
 * Maps a point to a cell of a square grid by scaling its offset from the extent's minimum and
 * clamping the result, then reads or writes the single triangle pointer kept there. init must come
 * first: size 0 marks a cache without a table, and lookups and insertions then return at once.
 * Counting nodes through bulking drives refinement, which doubles the side and places the old
 * hints again.
 */
#include "meshfill/searchcache.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace meshfill {

std::int32_t truncateToInt32(double value) {
  constexpr double kLow = std::numeric_limits<std::int32_t>::min();
  constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
  if (std::isnan(value)) return 0;
  if (value <= kLow) return std::numeric_limits<std::int32_t>::min();
  if (value >= kHigh) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value);
}

int SearchCache::init(std::int32_t count, double xMinValue, double xMaxValue, double yMinValue,
                      double yMaxValue) {
  if (size != 0) return 1;
  counter = count;
  xMin = xMinValue;
  xMax = xMaxValue;
  yMin = yMinValue;
  yMax = yMaxValue;
  size = 2;
  // The side is the largest power of two not above 2 * sqrt(count / 3): 47 gives 7.7 and so 4, 48
  // gives 8.
  if (count > 11) {
    const double sideCells = 2.0 * std::sqrt(static_cast<double>(count / 3));
    size = std::int32_t{1} << static_cast<int>(std::trunc(std::log2(sideCells)));
  }
  cells.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), nullptr);
  setThreshold();
  return 0;
}

void SearchCache::setThreshold() {
  // Computed in double because the product leaves 32 bits at size 32768; the threshold then
  // saturates.
  threshold = truncateToInt32(static_cast<double>(size) * static_cast<double>(size) * 3.0);
}

std::int32_t SearchCache::cellIndex(double scaled) const {
  // An extent of width zero yields NaN or infinity here; even positive infinity goes to index 0,
  // not to the last.
  if (!std::isfinite(scaled)) return 0;
  if (scaled < 0.0) return 0;
  if (scaled >= size) return size - 1;
  return static_cast<std::int32_t>(scaled);
}

// The pointer leads into cells, so it dangles once bulking has doubled the grid.
Triangle* const* SearchCache::cellOf(const Node& node) const {
  if (size == 0) return nullptr;
  return &cells[static_cast<std::size_t>(cellI(node.x)) * static_cast<std::size_t>(size) +
                static_cast<std::size_t>(cellJ(node.y))];
}

Triangle* SearchCache::getLink(const Node& node) const {
  Triangle* const* cell = cellOf(node);
  return cell != nullptr ? *cell : nullptr;
}

Triangle* SearchCache::nearbyLink(const Node& node) const {
  if (size == 0) return nullptr;
  const std::int32_t i0 = cellI(node.x);
  const std::int32_t j0 = cellJ(node.y);
  // Rings of cells around (i0, j0), growing until one holds a hint.
  for (std::int32_t ring = 0; ring < size; ++ring) {
    const std::int32_t iLow = std::max(i0 - ring, 0), iHigh = std::min(i0 + ring, size - 1);
    const std::int32_t jLow = std::max(j0 - ring, 0), jHigh = std::min(j0 + ring, size - 1);
    for (std::int32_t i = iLow; i <= iHigh; ++i) {
      const bool edgeRow = i == i0 - ring || i == i0 + ring;
      for (std::int32_t j = jLow; j <= jHigh; j += edgeRow ? 1 : std::max(1, jHigh - jLow)) {
        // An end clamped to the border is not on this ring; a smaller ring has already covered it.
        if (!edgeRow && j != j0 - ring && j != j0 + ring) continue;
        Triangle* t = cells[static_cast<std::size_t>(i) * static_cast<std::size_t>(size) +
                            static_cast<std::size_t>(j)];
        if (t != nullptr) return t;
      }
    }
  }
  return nullptr;
}

void SearchCache::addLink(Triangle* t) {
  if (size == 0) return;
  const double cx = (t->nodes[0]->x + t->nodes[1]->x + t->nodes[2]->x) / 3;
  const double cy = (t->nodes[0]->y + t->nodes[1]->y + t->nodes[2]->y) / 3;
  // Multiplying first gives the same cell as cellI: size is a power of two, so scaling by it is
  // exact short of overflow or underflow.
  const std::int32_t i = cellIndex(((cx - xMin) * size) / (xMax - xMin));
  const std::int32_t j = cellIndex((size * (cy - yMin)) / (yMax - yMin));
  cells[static_cast<std::size_t>(i) * static_cast<std::size_t>(size) +
        static_cast<std::size_t>(j)] = t;
}

void SearchCache::bulking() {
  counter += 1;
  if (counter < threshold || size == 0) return;
  const std::size_t oldSize = static_cast<std::size_t>(size);
  const std::size_t newSize = 2 * oldSize;
  decltype(cells) grown(newSize * newSize, nullptr);
  for (std::size_t i = 0; i < oldSize; ++i) {
    for (std::size_t j = 0; j < oldSize; ++j) {
      Triangle* hint = cells[i * oldSize + j];
      grown[2 * i * newSize + 2 * j] = hint;
      grown[2 * i * newSize + 2 * j + 1] = hint;
      grown[(2 * i + 1) * newSize + 2 * j] = hint;
      grown[(2 * i + 1) * newSize + 2 * j + 1] = hint;
    }
  }
  const decltype(cells) old = std::move(cells);
  cells.swap(grown);
  size = static_cast<std::int32_t>(newSize);
  setThreshold();
  // Must follow the change of size, since addLink scales by it. It reads each triangle's nodes, so
  // hinted triangles must still be alive.
  for (Triangle* hint : old) {
    if (hint != nullptr) addLink(hint);
  }
}

}  // namespace meshfill
