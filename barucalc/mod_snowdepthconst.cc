/*
 * Evaluates the density laws for fresh and loaded snow, and builds new cells from the surface
 * down, each cell's density adding to the load on the next.
 */
#include "barucalc/mod_snowdepthconst.h"

#include <algorithm>
#include <cmath>

namespace barucalc {

double freshSnowDensity(double t) {
  // The cap takes over at 4.04 degrees, where 119.2 + 20 x 4.04 = 200.
  if (t > 0.0) return std::min(kFreshWarmMax, kFreshWarmBase + kFreshWarmSlope * t);
  return kFreshColdBase + kFreshColdScale * std::exp(t / kFreshColdTemperatureScale);
}

double loadDensity(double load, bool cold) {
  const double p = kLoadToPascal * load;
  if (cold) return (p / kPressureDivisor + kColdLawOffset) / kColdLawDivisor;
  return (p / kPressureDivisor + kWarmLawOffset) / kWarmLawDivisor;
}

double sumDensities(Profile& pack, std::int32_t first, std::int32_t last) {
  double sum = 0.0;
  for (std::int32_t i = first; i <= last; ++i) sum = sum + pack.density(i);
  return sum;
}

double stackFreshCells(Profile& pack, double rho1, std::int32_t n, double t) {
  if (n < 1) return 0.0;
  // The comparison is strict: at exactly -5 degrees the cells are warm-laid.
  const bool cold = t < kColdLaidBelowT;
  pack.density(1) = rho1;
  double load = rho1;
  // On entry to step i, load is the sum over cells 1..i-1, so a cell never counts its own weight.
  for (std::int32_t i = 2; i <= n; ++i) {
    pack.density(i) = loadDensity(load, cold);
    load = load + pack.density(i);
  }
  const double mode = cold ? 1.0 : 0.0;
  for (std::int32_t i = 1; i <= n; ++i) pack.mode(i) = mode;
  return load;
}

}  // namespace barucalc
