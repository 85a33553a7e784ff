#include "barucalc/baru.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "barucalc/baru_sections.h"
#include "barucalc/mod_snowdepthconst.h"
#include "common/mod_errors.h"

namespace barucalc {
namespace {

enum Route : int {
  kNewPack = 1,
  kKeepOldPack = 2,
  kWetSnowfall = 3,
  kDrySnowfall = 4,
  kSnowRemoved = 5,
  kSubsidence = 6,
  kMelt = 7,
};

// The number of cells the kernel works with: the depth, but never below 0 and
// never more than the storage holds, so no index leaves the caller's arrays.
std::int32_t usableCells(std::int32_t depth, std::span<const double> data) {
  if (depth <= 0) return 0;
  const std::size_t room = data.size() / 2;
  return static_cast<std::size_t>(depth) > room ? static_cast<std::int32_t>(room) : depth;
}

// The same for the output layers, which must fit both layer arrays.
std::int32_t usableLayers(std::int32_t count, std::span<const double> swe,
                          std::span<const double> rho) {
  if (count <= 0) return count;
  const std::size_t room = std::min(swe.size(), rho.size());
  return static_cast<std::size_t>(count) > room ? static_cast<std::int32_t>(room) : count;
}

Route chooseRoute(std::int32_t o, std::int32_t n, double t, double tMax) {
  if (o == 0) return kNewPack;
  const std::int32_t rise = n - o;
  if (rise == 0 || rise > kMaxSnowfallRise) return kKeepOldPack;
  if (rise >= 1) return t >= 0.0 ? kWetSnowfall : kDrySnowfall;
  const double lossPercent = (1.0 - static_cast<double>(n) / static_cast<double>(o)) * 100.0;
  if (lossPercent > kRemovalLossPercent && t < 0.0) return kSnowRemoved;
  return tMax < 0.0 ? kSubsidence : kMelt;
}

void buildNewPack(SnowStep& step) {
  const double t = step.averageAirT;
  stackFreshCells(step.newPack, freshSnowDensity(t), step.newPack.cells(), t);
}

// The depth did not change, or rose too much to be believed: the old pack is
// kept. Precipitation is then snow the depth reading missed; it renews the
// surface cell and shifts every cell by a whole number of kg/m3.
void keepOldPack(SnowStep& step) {
  Profile& oldPack = step.oldPack;
  Profile& newPack = step.newPack;
  const std::int32_t o = oldPack.cells();
  for (std::int32_t i = 1; i <= o; ++i) {
    newPack.density(i) = oldPack.density(i);
    newPack.mode(i) = oldPack.mode(i);
  }
  if (step.p24Sum > 0.0) {
    const double t = step.averageAirT;
    newPack.density(1) = kReferenceFreshDensity;
    const double h = (freshSnowDensity(t) - kReferenceFreshDensity) * kHalf;
    const double k = std::trunc(t >= kColdLaidBelowT ? h / (kAdjustWarmDivisor * o) : h / o);
    for (std::int32_t i = 1; i <= o; ++i) newPack.density(i) = newPack.density(i) + k;
  }
}

// More than a quarter of the depth vanished below freezing: the top cells were
// taken away (blown off or cleared) with their mass.
void removeTopCells(SnowStep& step) {
  const std::int32_t n = step.newPack.cells();
  const std::int32_t d = step.oldPack.cells() - n;
  for (std::int32_t i = 1; i <= n; ++i) {
    step.newPack.density(i) = step.oldPack.density(i + d);
    step.newPack.mode(i) = step.oldPack.mode(i + d);
  }
}

// The top cells melted: each remaining cell swaps w metres of its snow for
// water (half of the melt water stays), then half of the precipitation soaks in.
void meltTopCells(SnowStep& step) {
  Profile& oldPack = step.oldPack;
  Profile& newPack = step.newPack;
  const std::int32_t n = newPack.cells();
  const std::int32_t d = oldPack.cells() - n;
  const double melted = sumDensities(oldPack, 1, d);
  if (n >= 1) {
    const double w = kMeltWaterShare * melted / n / kWaterDensity;
    for (std::int32_t i = 1; i <= n; ++i) {
      newPack.density(i) = oldPack.density(i + d) * (kCellThickness - w) / kCellThickness +
                           kWaterDensity * w / kCellThickness;
      newPack.mode(i) = oldPack.mode(i + d);
    }
  }
  for (std::int32_t i = 1; i <= n; ++i) {
    newPack.density(i) = newPack.density(i) + step.p24Sum * kHalf / (n * kCellThickness);
  }
}

// From the ground up, a cell's density above the cap moves into the cell above
// it; what the surface cell cannot hold is lost.
void capDensities(Profile& pack) {
  double carry = 0.0;
  for (std::int32_t i = pack.cells(); i >= 1; --i) {
    pack.density(i) = pack.density(i) + carry;
    carry = 0.0;
    if (pack.density(i) > kMaxCellDensity) {
      carry = pack.density(i) - kMaxCellDensity;
      pack.density(i) = kMaxCellDensity;
    }
  }
}

// Totals of the pack and of `layers` output layers of about equal thickness
// from the surface down; the last layer reaches the ground. Layer arrays are
// left alone when layers <= 0.
void computeTotals(Profile& pack, std::int32_t layers, double& swe, double& rho,
                   std::span<double> sweByLayers, std::span<double> rhoByLayers) {
  const std::int32_t n = pack.cells();
  if (layers > 0) {
    std::fill_n(sweByLayers.begin(), layers, 0.0);
    std::fill_n(rhoByLayers.begin(), layers, 0.0);
  }
  if (n == 0) {
    swe = 0.0;
    rho = 0.0;
    return;
  }
  const double sum = sumDensities(pack, 1, n);
  swe = kCellThickness * sum;
  rho = sum / n;
  if (layers <= 0) return;

  const std::int32_t step = std::max(n / layers, 1);
  const std::int32_t filled = std::min(layers, n);
  for (std::int32_t j = 1; j <= filled; ++j) {
    const std::int32_t first = (j - 1) * step + 1;
    const std::int32_t last = j < layers ? j * step : n;
    const double s = sumDensities(pack, first, last);
    sweByLayers[static_cast<std::size_t>(j - 1)] = kCellThickness * s;
    rhoByLayers[static_cast<std::size_t>(j - 1)] = s / (last - first + 1);
  }
}

}  // namespace

common::ErrorKind baru(double averageAirT, double maxDayAirT, double p24Sum,
                       std::int32_t layersCount, std::int32_t snowDepth_old,
                       std::int32_t& snowDepth_new, std::span<double> snowDepthData_old,
                       std::span<double> snowDepthData_new, double& swe_end, double& rho_end,
                       std::span<double> sweByLayers_end, std::span<double> rhoByLayers_end) {
  const std::int32_t o = usableCells(snowDepth_old, snowDepthData_old);
  std::int32_t n = usableCells(snowDepth_new, snowDepthData_new);
  const Route route = chooseRoute(o, n, averageAirT, maxDayAirT);
  common::debug_route = route;
  if (route == kKeepOldPack) n = o;  // n >= o here, so the old pack fits

  SnowStep step{averageAirT, maxDayAirT, p24Sum, Profile(snowDepthData_old, o),
                Profile(snowDepthData_new, n)};
  switch (route) {
    case kNewPack:
      buildNewPack(step);
      break;
    case kKeepOldPack:
      keepOldPack(step);
      break;
    case kWetSnowfall:
      section_wetSnowHasFallen(step);
      break;
    case kDrySnowfall:
      section_drySnowHasFallen(step);
      break;
    case kSnowRemoved:
      removeTopCells(step);
      break;
    case kSubsidence:
      section_snowDecreaseDueToSubsidence(step);
      break;
    case kMelt:
      meltTopCells(step);
      break;
  }
  capDensities(step.newPack);
  snowDepth_new = n;
  computeTotals(step.newPack, usableLayers(layersCount, sweByLayers_end, rhoByLayers_end), swe_end,
                rho_end, sweByLayers_end, rhoByLayers_end);
  return common::kNoError;
}

}  // namespace barucalc
