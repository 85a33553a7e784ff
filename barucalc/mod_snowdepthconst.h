// Constants and laws of the snow step model, and the view of a snow profile
// that the kernel and its sections work on.
//
// A profile is a column of 1-cm cells numbered from 1 at the snow surface
// downward; each cell holds (density in kg/m3, temperature mode), stored next
// to each other in that order, cell 1 first. The mode is 1.0 for a cell laid
// down below -5 degrees Celsius (cold-laid) and 0.0 otherwise.
//
// Every value is evaluated in the order the laws are written here: the history
// file carries these numbers from term to term, so a reordered sum or product
// would change the stored bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace barucalc {

// Cell thickness in metres: 0.01 x (sum of densities) is a water equivalent in mm.
inline constexpr double kCellThickness = 0.01;
// Highest density a cell may keep after a step; the surplus moves one cell up.
inline constexpr double kMaxCellDensity = 700.0;
// Below this mean air temperature fresh cells are cold-laid (mode 1.0).
inline constexpr double kColdLaidBelowT = -5.0;
// Largest rise of depth in one term that is taken as snowfall, cm.
inline constexpr std::int32_t kMaxSnowfallRise = 70;
// Relative loss of depth, in percent, above which snow at a sub-zero mean
// temperature counts as removed rather than settled or melted.
inline constexpr double kRemovalLossPercent = 25.0;

// freshSnowDensity: 67.92 + 51.25 exp(T / 2.59) up to 0 degrees, then
// min(200, 119.2 + 20 T).
inline constexpr double kFreshColdBase = 67.92;
inline constexpr double kFreshColdScale = 51.25;
inline constexpr double kFreshColdTemperatureScale = 2.59;
inline constexpr double kFreshWarmBase = 119.2;
inline constexpr double kFreshWarmSlope = 20.0;
inline constexpr double kFreshWarmMax = 200.0;
// freshSnowDensity(-0.01), written out: fresh snow near the melting point.
// Route 2 and wet snowfall use this literal, not a call of the law.
inline constexpr double kReferenceFreshDensity = 118.97250506182675;

// loadDensity: P = 0.0980665 x load (pascals under the cells above), then
// (P / 2000 + 1.86) / 0.0167 (warm law) or (P / 2000 + 10.8) / 0.059 (cold law).
inline constexpr double kLoadToPascal = 0.0980665;
inline constexpr double kPressureDivisor = 2000.0;
inline constexpr double kWarmLawOffset = 1.86;
inline constexpr double kWarmLawDivisor = 0.0167;
inline constexpr double kColdLawOffset = 10.8;
inline constexpr double kColdLawDivisor = 0.059;

// The halving factor: the share of melt water and of precipitation a melting
// pack keeps, and the halving of the density adjustments for unseen snow.
inline constexpr double kHalf = 0.5;
// Melt: melt-water share per cell (kHalf x kCellThickness), density of water.
inline constexpr double kMeltWaterShare = 0.005;
inline constexpr double kWaterDensity = 1000.0;
// Unseen snow on an unchanged pack: extra divisor of the density adjustment at
// a mean temperature of -5 or above.
inline constexpr double kAdjustWarmDivisor = 2.0;

// Dry snowfall: a top old cell this light or lighter takes the load density
// even when the load does not compact it.
inline constexpr double kLightTopCellDensity = 115.0;
// Wet snowfall: packs this shallow or shallower get half of the warm surplus.
inline constexpr std::int32_t kShallowPackDepth = 10;
// Wet snowfall: from this mean temperature on, precipitation not explained by
// the fresh snow is added to the pack as water.
inline constexpr double kRainFromT = 1.0;

// A profile of `cells` cells over caller-owned storage. Cells are numbered
// from 1; REQUIRES: 1 <= i <= cells() and data.size() >= 2 * cells().
class Profile {
 public:
  Profile(std::span<double> data, std::int32_t cells) : data_(data), cells_(cells) {}

  std::int32_t cells() const { return cells_; }
  double& density(std::int32_t i) { return data_[offset(i)]; }
  double& mode(std::int32_t i) { return data_[offset(i) + 1]; }

 private:
  static std::size_t offset(std::int32_t i) { return 2 * static_cast<std::size_t>(i - 1); }

  std::span<double> data_;
  std::int32_t cells_;
};

// Density of snow that has just fallen at mean air temperature t, kg/m3.
double freshSnowDensity(double t);

// Density a cell reaches under `load` (the sum of the densities of the cells
// above it), by the cold law if `cold`, else by the warm law.
double loadDensity(double load, bool cold);

// True when a cell of this temperature mode is compacted by the cold law.
inline bool isColdLaid(double mode) { return mode != 0.0; }

// Sum of the densities of cells first..last, added from the surface down;
// 0 when last < first.
double sumDensities(Profile& pack, std::int32_t first, std::int32_t last);

// Fills cells 1..n of `pack` with fresh snow laid at mean air temperature t:
// cell 1 gets rho1, each deeper cell the load density under the cells above it
// (cold law below -5 degrees), every cell the mode of t. Returns the load, the
// sum of the n densities. Writes nothing when n < 1.
// REQUIRES: n <= pack.cells().
double stackFreshCells(Profile& pack, double rho1, std::int32_t n, double t);

}  // namespace barucalc
