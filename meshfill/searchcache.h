// A square grid of hints over the extent of the hull: each cell remembers one triangle whose
// centroid fell into it, so a search starts close to its target.
#pragma once

#include <cstdint>
#include <vector>

#include "common/large_block.h"
#include "meshfill/node.h"
#include "meshfill/triangle.h"

namespace meshfill {

// The cache owns only its cell table; the triangles belong to the triangulation. A cell's
// triangle is a hint, never a promise: it may have changed shape since, or the cell is empty.
class SearchCache {
 public:
  // Sizes the grid for count nodes over the extent. Returns 1 and changes nothing when the
  // cache is already initialised, else 0.
  int init(std::int32_t count, double xMin, double xMax, double yMin, double yMax);

  // The hint for the cell the point falls into; points beyond the extent use the border cells.
  // Null when the cell is empty or the cache is not initialised.
  Triangle* getLink(const Node& node) const;

  // The cell the point falls into (border cells beyond the extent), to read its hint or to ask
  // for it ahead of time; null when the cache is not initialised.
  Triangle* const* cellOf(const Node& node) const;

  // Makes t the hint of the cell that holds its centroid.
  void addLink(Triangle* t);

  // The hint of the point's cell or, when that cell is empty, of the nearest filled cell around
  // it. Null only when no cell holds a hint.
  Triangle* nearbyLink(const Node& node) const;

  // Counts one more node; doubles the grid when the count reaches the threshold. Each new cell
  // starts with the hint of the cell it was cut from, and every old hint then moves to the cell
  // of its triangle's centroid, so no hint is left in a cell that now covers another place.
  void bulking();

  // cells[i * size + j] is cell [i][j]; i counts along x, j along y.
  std::vector<Triangle*, common::LargeArrayAllocator<Triangle*>> cells;
  std::int32_t size = 0;       // cells per side, a power of two once initialised
  std::int32_t threshold = 0;  // node count at which the grid is refined
  std::int32_t counter = 0;    // nodes the cache has been told of
  double xMin = 0.0;
  double xMax = 0.0;
  double yMin = 0.0;
  double yMax = 0.0;

 private:
  // Clamps a cell coordinate to [0, size - 1]; not a finite number gives 0.
  std::int32_t cellIndex(double scaled) const;
  std::int32_t cellI(double x) const { return cellIndex(((x - xMin) / (xMax - xMin)) * size); }
  std::int32_t cellJ(double y) const { return cellIndex(size * ((y - yMin) / (yMax - yMin))); }
  void setThreshold();
};

// Truncates toward zero to a 32-bit integer; values beyond the range saturate and a value that
// is not a number gives 0, where a plain conversion would be undefined.
std::int32_t truncateToInt32(double value);

}  // namespace meshfill
