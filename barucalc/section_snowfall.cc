#include <algorithm>

#include "barucalc/baru_sections.h"

namespace barucalc {
namespace {

// The old pack, as the snowfall left it, goes under the fresh cells.
void putOldUnderFresh(SnowStep& step) {
  const std::int32_t n = step.newPack.cells();
  const std::int32_t fresh = n - step.oldPack.cells();
  for (std::int32_t i = fresh + 1; i <= n; ++i) {
    step.newPack.density(i) = step.oldPack.density(i - fresh);
    step.newPack.mode(i) = step.oldPack.mode(i - fresh);
  }
}

}  // namespace

void section_drySnowHasFallen(SnowStep& step) {
  Profile& oldPack = step.oldPack;
  const std::int32_t o = oldPack.cells();
  const double t = step.averageAirT;
  double load = stackFreshCells(step.newPack, freshSnowDensity(t), step.newPack.cells() - o, t);

  // The old pack is compacted only when the fresh snow is heavy enough to press
  // its top cell; then the load grows by each old cell as compacted.
  const double topLoadDensity = loadDensity(load, isColdLaid(oldPack.mode(1)));
  if (topLoadDensity > oldPack.density(1)) {
    for (std::int32_t i = 1; i <= o; ++i) {
      const double r = loadDensity(load, isColdLaid(oldPack.mode(i)));
      oldPack.density(i) = std::max(oldPack.density(i), r);
      load = load + oldPack.density(i);
    }
  } else if (oldPack.density(1) <= kLightTopCellDensity) {
    // A very light top cell is pulled to the load density, even downward.
    oldPack.density(1) = topLoadDensity;
  }
  putOldUnderFresh(step);
}

void section_wetSnowHasFallen(SnowStep& step) {
  Profile& oldPack = step.oldPack;
  Profile& newPack = step.newPack;
  const std::int32_t o = oldPack.cells();
  const std::int32_t n = newPack.cells();
  const std::int32_t fresh = n - o;
  const double t = step.averageAirT;
  double load = stackFreshCells(newPack, kReferenceFreshDensity, fresh, t);

  // Warm snow is denser than the reference fresh snow; the surplus is shared
  // equally by the fresh cells and the old pack.
  double surplus = (freshSnowDensity(t) - kReferenceFreshDensity) * kHalf;
  if (n <= kShallowPackDepth) surplus = surplus * kHalf;
  load = load + surplus;
  for (std::int32_t i = 1; i <= fresh; ++i) {
    newPack.density(i) = newPack.density(i) + surplus / fresh;
  }
  for (std::int32_t i = 1; i <= o; ++i) {
    oldPack.density(i) = oldPack.density(i) + surplus / o;
  }

  // Every wet snowfall compacts the whole old pack; the load grows by the
  // load density, not by the cell's own density.
  for (std::int32_t i = 1; i <= o; ++i) {
    const double r = loadDensity(load, isColdLaid(oldPack.mode(i)));
    load = load + r;
    if (r > oldPack.density(i)) oldPack.density(i) = r;
  }
  putOldUnderFresh(step);

  if (t >= kRainFromT) {
    // Water equivalent of the fresh cells, mm; precipitation beyond it is rain.
    const double freshWater =
        kCellThickness * (sumDensities(newPack, 1, n) - sumDensities(oldPack, 1, o));
    if (step.p24Sum > 0.0 && step.p24Sum > freshWater) {
      for (std::int32_t i = 1; i <= n; ++i) {
        newPack.density(i) = newPack.density(i) + (step.p24Sum - freshWater) / (n * kCellThickness);
      }
    }
  }
}

}  // namespace barucalc
