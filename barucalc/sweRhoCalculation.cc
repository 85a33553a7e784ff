#include "barucalc/sweRhoCalculation.h"

#include <algorithm>
#include <span>

#include "barucalc/baru.h"
#include "barucalc/mod_commondata.h"
#include "barucalc/mod_settings.h"
#include "barucalc/mod_snowdepthconst.h"
#include "barucalc/snowBySatelliteData.h"
#include "common/alloc.h"
#include "common/missing_value.h"
#include "common/mod_errors.h"

namespace barucalc {
namespace {

using common::isMissing;

constexpr double kThinCoverSwe = 1.0;              // mm: less counts as no snow cover
constexpr std::int32_t kSuddenDeepCover = 80;      // cm on bare ground: checked by latitude
constexpr double kSuddenDeepCoverLatitude = 60.0;  // below it such a cover is rejected
constexpr std::int32_t kSmallestCarriedDepth = 3;  // cm kept when no snow is reported

void setSweRhoToZero() {
  swe = 0.0;
  rho = 0.0;
  std::fill(sweByLayers.begin(), sweByLayers.end(), 0.0);
  std::fill(rhoByLayers.begin(), rhoByLayers.end(), 0.0);
}

// Every layer gets an equal share of the total and the mean density.
void spreadOverLayers() {
  for (std::size_t k = 0; k < sweByLayers.size(); ++k) {
    sweByLayers[k] = swe / sweRhoLayersCount;
    rhoByLayers[k] = rho;
  }
}

common::ErrorKind allocateProfile() {
  return common::allocateArray(snowDepthData, static_cast<long long>(kValuesPerCell) * snowDepth,
                               "snowDepthData");
}

// Keeps the previous depth and profile as they were.
common::ErrorKind carryPreviousProfile() {
  snowDepth = snowDepthHistory;
  if (common::ErrorKind kind = allocateProfile()) return kind;
  std::copy(snowDepthDataHistory.begin(), snowDepthDataHistory.end(), snowDepthData.begin());
  return common::kNoError;
}

common::ErrorKind runKernel(std::size_t s) {
  if (common::ErrorKind kind = allocateProfile()) return kind;
  return baru(data_averageAirT[s], data_maxDayAirT[s], data_p24Sum[s], sweRhoLayersCount,
              snowDepthHistory, snowDepth, snowDepthDataHistory, snowDepthData, swe, rho,
              sweByLayers, rhoByLayers);
}

// The station reports no snow although it had some: keep the previous pack
// unless the satellite field confirms it has gone.
common::ErrorKind noSnowReported(std::int32_t station) {
  if (snowDepthHistory < kSmallestCarriedDepth) {
    snowDepth = 0;
    setSweRhoToZero();
    return common::kNoError;
  }
  if (!snowBySatelliteData(station) && satelliteDataExist) {
    snowDepth = 0;
    setSweRhoToZero();
    return common::kNoError;
  }
  if (common::ErrorKind kind = carryPreviousProfile()) return kind;
  double sum = 0.0;
  for (std::int32_t cell = 0; cell < snowDepthHistory; ++cell) {
    sum += snowDepthDataHistory[static_cast<std::size_t>(kValuesPerCell * cell)];
  }
  swe = kCellThickness * sum;
  rho = sum / snowDepthHistory;
  spreadOverLayers();
  return common::kNoError;
}

}  // namespace

common::ErrorKind sweRhoCalculation(std::int32_t station) {
  const std::size_t s = static_cast<std::size_t>(station - 1);
  common::debug_route = -2;
  if (!isMissing(data_srcSwe[s]) && !isMissing(data_srcRho[s])) {
    snowDepth = 0;
    swe = data_srcSwe[s];
    rho = data_srcRho[s];
    if (swe >= kThinCoverSwe) {
      spreadOverLayers();
    } else {
      setSweRhoToZero();
    }
    return common::kNoError;
  }

  common::debug_route = -1;
  // A negative observed depth is a missing-value marker, and a depth beyond the deepest pack
  // a corrupt value: like missing weather, they say nothing about the snow, so the previous
  // pack goes on unchanged.
  if (isMissing(data_surfaceHeight[s]) || isMissing(data_maxDayAirT[s]) ||
      isMissing(data_averageAirT[s]) || isMissing(data_p24Sum[s]) || snowDepth < 0 ||
      snowDepth > kDeepestPack) {
    if (common::ErrorKind kind = carryPreviousProfile()) return kind;
    setSweRhoToZero();
    return common::kNoError;
  }

  common::debug_route = 0;
  if (snowDepthHistory == 0) {
    if (snowDepth >= kSuddenDeepCover && data_lat[s] < kSuddenDeepCoverLatitude) {
      snowDepth = 0;
      setSweRhoToZero();
    } else if (snowDepth == 0) {
      setSweRhoToZero();
    } else if (common::ErrorKind kind = runKernel(s)) {
      return kind;
    }
  } else if (snowDepth != 0) {
    // A rise the kernel would not take as snowfall is not believed here either.
    if (snowDepth - snowDepthHistory > kMaxSnowfallRise) snowDepth = snowDepthHistory;
    if (common::ErrorKind kind = runKernel(s)) return kind;
  } else if (common::ErrorKind kind = noSnowReported(station)) {
    return kind;
  }

  if (swe < kThinCoverSwe) setSweRhoToZero();
  return common::kNoError;
}

}  // namespace barucalc
