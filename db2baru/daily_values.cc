/*
 * Turns nine terms of one station into one DailyValues, then repeats that for each station and
 * spreads the results over the parallel arrays of StationData. The temperatures are reduced first
 * because their results steer the rest: the count of valid reports decides whether a snow depth is
 * accepted, and the maximum decides whether precipitation is kept.
 */
#include "db2baru/daily_values.h"

#include <cmath>

namespace db2baru {
namespace {

using common::isMissing;
using common::kMissingValue;

constexpr double kLowestAirT = -70.0;  // exclusive
constexpr double kHighestAirT = 70.0;  // exclusive
constexpr double kLargestAirTStep = 20.0;
constexpr std::int32_t kLeastReportsForSnow = 3;
constexpr double kHighestP24 = 200.0;  // exclusive; the lowest is 0, exclusive too
constexpr int kP24PairDistance = 4;    // terms, 12 hours
// With nine terms this is 8 - 4 = 4: a pair starting at index 4 ends at index 8, and a later start
// would read past the span.
constexpr int kLastP24PairStart = kTermsCount - 1 - kP24PairDistance;

// Missing values need no test of their own here, as they fall outside the range.
bool plausibleP24(double v) { return v > 0.0 && v < kHighestP24; }

double firstReported(std::span<const double, kTermsCount> values) {
  for (const double v : values) {
    if (!isMissing(v)) return v;
  }
  return kMissingValue;
}

void reduceTemperatures(std::span<const double, kTermsCount> airT, DailyValues& out) {
  double sum = 0.0;
  if (!isMissing(airT[0])) {
    // The first term is taken without a range test.
    sum = airT[0];
    out.validTemperatures = out.summedTemperatures = 1;
  }
  // With term 0 missing this is 0.0, so a day of -10 throughout keeps a maximum of 0.0.
  double maximum = sum;
  for (int j = 1; j < kTermsCount; ++j) {
    const double v = airT[static_cast<std::size_t>(j)];
    const double previous = airT[static_cast<std::size_t>(j - 1)];
    if (isMissing(v) || !(v > kLowestAirT && v < kHighestAirT)) continue;
    ++out.validTemperatures;
    // The previous value is compared as stored, even if it was itself rejected: after -3, 75, -2
    // the step is 77, so -2 is valid but stays out of the mean.
    if (isMissing(previous) || std::fabs(v - previous) <= kLargestAirTStep) {
      sum += v;
      ++out.summedTemperatures;
    }
    if (v > maximum) maximum = v;
  }
  out.maxDayAirT = maximum;
  out.averageAirT = out.summedTemperatures > 0 ? sum / out.summedTemperatures : kMissingValue;
}

double snowDepth(std::span<const double, kTermsCount> snow, std::int32_t validTemperatures) {
  if (validTemperatures < kLeastReportsForSnow) return 0.0;
  // The first positive depth from the end settles the result, so 0.4 gives 0 even when an earlier
  // term was deeper.
  for (int j = kTermsCount - 1; j >= 0; --j) {
    const double v = snow[static_cast<std::size_t>(j)];
    if (v > 0.0) return std::trunc(v);
  }
  return 0.0;
}

double p24Sum(std::span<const double, kTermsCount> p24, double maxDayAirT) {
  double sum = 0.0;
  for (int j = 0; j < kTermsCount; ++j) {
    const double v = p24[static_cast<std::size_t>(j)];
    if (!plausibleP24(v)) continue;
    sum = v;
    // Only the first plausible report can start a pair; the loop ends after it, whether or not a
    // partner was found.
    if (j <= kLastP24PairStart) {
      const double later = p24[static_cast<std::size_t>(j + kP24PairDistance)];
      if (plausibleP24(later)) sum += later;
    }
    break;
  }
  // Above freezing the precipitation does not fall as snow.
  return maxDayAirT > 0.0 ? 0.0 : sum;
}

}  // namespace

DailyValues dailyValues(std::span<const double, kTermsCount> surfaceHeight,
                        std::span<const double, kTermsCount> snow,
                        std::span<const double, kTermsCount> airT,
                        std::span<const double, kTermsCount> p24) {
  DailyValues out;
  out.surfaceHeight = firstReported(surfaceHeight);
  reduceTemperatures(airT, out);
  // Must follow reduceTemperatures, which fills the count used here and the maximum used by
  // p24Sum.
  out.snowDepth = snowDepth(snow, out.validTemperatures);
  out.p24Sum = p24Sum(p24, out.maxDayAirT);
  return out;
}

void computeDailyValues(const Observations& obs, StationData& stations) {
  for (std::size_t k = 0; k < stations.size(); ++k) {
    const DailyValues daily =
        dailyValues(obs.surfaceHeight(k), obs.snow(k), obs.airT(k), obs.p24(k));
    stations.data_surfaceHeight[k] = daily.surfaceHeight;
    stations.data_snowDepth[k] = daily.snowDepth;
    stations.data_maxDayAirT[k] = daily.maxDayAirT;
    stations.data_averageAirT[k] = daily.averageAirT;
    stations.data_p24Sum[k] = daily.p24Sum;
  }
}

}  // namespace db2baru
