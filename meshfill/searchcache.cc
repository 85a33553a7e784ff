#include "meshfill/searchcache.h"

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

int SearchCache::init(std::int32_t count, std::int32_t xMinValue, std::int32_t xMaxValue,
                      std::int32_t yMinValue, std::int32_t yMaxValue) {
  if (size != 0) return 1;
  counter = count;
  xMin = xMinValue;
  xMax = xMaxValue;
  yMin = yMinValue;
  yMax = yMaxValue;
  size = 2;
  if (count > 11) {
    const double sideCells = 2.0 * std::sqrt(static_cast<double>(count / 3));
    size = std::int32_t{1} << static_cast<int>(std::trunc(std::log2(sideCells)));
  }
  cells.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), nullptr);
  setThreshold();
  return 0;
}

void SearchCache::setThreshold() {
  threshold = truncateToInt32(static_cast<double>(size) * static_cast<double>(size) * 3.0);
}

std::int32_t SearchCache::cellIndex(double scaled) const {
  if (!std::isfinite(scaled)) return 0;
  if (scaled < 0.0) return 0;
  if (scaled >= size) return size - 1;
  return static_cast<std::int32_t>(scaled);
}

Triangle* SearchCache::getLink(const Node& node) const {
  if (size == 0) return nullptr;
  const std::int32_t i = cellIndex(((node.x - xMin) / (xMax - xMin)) * size);
  const std::int32_t j = cellIndex(size * ((node.y - yMin) / (yMax - yMin)));
  return cells[static_cast<std::size_t>(i) * static_cast<std::size_t>(size) +
               static_cast<std::size_t>(j)];
}

void SearchCache::addLink(Triangle* t) {
  if (size == 0) return;
  const double cx = (t->nodes[0]->x + t->nodes[1]->x + t->nodes[2]->x) / 3;
  const double cy = (t->nodes[0]->y + t->nodes[1]->y + t->nodes[2]->y) / 3;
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
  std::vector<Triangle*> grown(newSize * newSize, nullptr);
  for (std::size_t i = 0; i < oldSize; ++i) {
    for (std::size_t j = 0; j < oldSize; ++j) grown[i * newSize + j] = cells[i * oldSize + j];
  }
  cells.swap(grown);
  size = static_cast<std::int32_t>(newSize);
  setThreshold();
}

}  // namespace meshfill
