// Reduction of a station's nine per-term observations to the daily values
// the snow model reads.
#pragma once

#include <cstdint>
#include <span>

#include "db2baru/stations.h"
#include "db2baru/terms.h"

namespace db2baru {

struct DailyValues {
  double surfaceHeight = common::kMissingValue;  // first reported height, or missing
  double snowDepth = 0.0;                        // whole cm; 0 when nothing qualifies
  double maxDayAirT = 0.0;
  double averageAirT = common::kMissingValue;  // missing when no temperature was summed
  double p24Sum = 0.0;
  std::int32_t validTemperatures = 0;   // reports inside the plausible range
  std::int32_t summedTemperatures = 0;  // of those, the ones in the mean
};

// The terms are oldest first (index 0 is 24 hours before the run's term,
// index 8 the run's term); common::kMissingValue marks a missing value.
//
// - Height: the first term that reports one.
// - Temperatures: term 0 counts as it is; a later term counts as a valid
//   report when strictly between -70 and 70 degrees, and enters the mean only
//   when it is at most 20 degrees from the previous term's stored value (or
//   that one is missing). The maximum starts at term 0's value (0.0 when
//   missing) and takes every valid report.
// - Snow depth: the latest term with a depth above 0, truncated to whole cm,
//   provided there are at least 3 valid temperature reports; otherwise 0.
// - Precipitation: the first term strictly between 0 and 200 mm, plus the
//   report 4 terms (12 hours) later when that one is plausible too and the
//   first is no later than term 4; 0 when none; 0 as well when the maximum
//   temperature is above 0.
DailyValues dailyValues(std::span<const double, kTermsCount> surfaceHeight,
                        std::span<const double, kTermsCount> snow,
                        std::span<const double, kTermsCount> airT,
                        std::span<const double, kTermsCount> p24);

// Fills the daily arrays of every station from obs.
void computeDailyValues(const Observations& obs, StationData& stations);

}  // namespace db2baru
