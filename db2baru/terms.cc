#include "db2baru/terms.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <ctime>
#include <numeric>

#include "common/alloc.h"
#include "common/mod_errors.h"

namespace db2baru {

std::array<Term, kTermsCount> termSchedule(std::int32_t year, std::int32_t month, std::int32_t day,
                                           std::int32_t hour) {
  std::array<Term, kTermsCount> terms;
  for (int j = 0; j < kTermsCount; ++j) {
    // The fields are narrowed to 16 bits as the calendar conversions of the
    // settings do, then normalised in UTC, where every day has 24 hours: the
    // arithmetic is on the calendar, not on a local clock.
    std::tm fields{};
    fields.tm_year = static_cast<std::int16_t>(year) - 1900;
    fields.tm_mon = static_cast<std::int16_t>(month) - 1;
    fields.tm_mday = static_cast<std::int16_t>(day);
    fields.tm_hour = static_cast<std::int16_t>(hour) - 24 + 3 * j;
    const std::time_t seconds = timegm(&fields);
    std::tm normalised{};
    // With minutes and seconds at zero, -1 can only mean failure.
    if (seconds == static_cast<std::time_t>(-1) || gmtime_r(&seconds, &normalised) == nullptr) {
      terms[static_cast<std::size_t>(j)] = Term{-1, -1, -1, -1};
      continue;
    }
    terms[static_cast<std::size_t>(j)] = Term{normalised.tm_year + 1900, normalised.tm_mon + 1,
                                              normalised.tm_mday, normalised.tm_hour};
  }
  return terms;
}

TermFile termFile(std::int32_t hour) {
  switch (hour) {
    case 0:
    case 6:
    case 12:
    case 18:
      return {true, kMainFile, hour};
    case 3:
    case 9:
    case 15:
    case 21:
      return {true, kIntermediateFile, hour - 3};
    default:
      return {};
  }
}

int allocateObservations(std::int32_t stationsCount, Observations& obs) {
  const long long count = static_cast<long long>(stationsCount) * kTermsCount;
  if (int kind =
          common::allocateArray(obs.obs_surfaceHeight, count, "obs_surfaceHeight", kMissingValue)) {
    return kind;
  }
  if (int kind = common::allocateArray(obs.obs_snow, count, "obs_snow", kMissingValue)) {
    return kind;
  }
  if (int kind = common::allocateArray(obs.obs_airT, count, "obs_airT", kMissingValue)) {
    return kind;
  }
  return common::allocateArray(obs.obs_p24, count, "obs_p24", kMissingValue);
}

StationIndex::StationIndex(std::span<const std::int32_t> stationNumbers) {
  stations_.resize(stationNumbers.size());
  std::iota(stations_.begin(), stations_.end(), std::size_t{0});
  std::stable_sort(stations_.begin(), stations_.end(), [&](std::size_t a, std::size_t b) {
    return stationNumbers[a] < stationNumbers[b];
  });
  std::size_t size = 2;
  while (size < 2 * stations_.size()) size *= 2;
  slots_.resize(size);
  shift_ = static_cast<std::uint32_t>(32 - std::countr_zero(size));
  for (std::size_t i = 0; i < stations_.size();) {
    const std::int32_t number = stationNumbers[stations_[i]];
    std::size_t end = i + 1;
    while (end < stations_.size() && stationNumbers[stations_[end]] == number) ++end;
    std::size_t slot = slotOf(number);
    while (slots_[slot].count != 0) slot = (slot + 1) & (size - 1);
    slots_[slot] = Slot{number, static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(end - i)};
    i = end;
  }
}

std::span<const std::size_t> StationIndex::stationsOf(std::int32_t number) const {
  for (std::size_t slot = slotOf(number);; slot = (slot + 1) & (slots_.size() - 1)) {
    const Slot& s = slots_[slot];
    if (s.count == 0) return {};
    if (s.number == number)
      return std::span<const std::size_t>(stations_).subspan(s.first, s.count);
  }
}

bool recordKey(float keyHigh, float keyLow, std::int32_t& key) {
  const float value = keyHigh * 1000.0f + keyLow;
  // Converting a float outside the 32-bit range is undefined; such a record
  // (and a NaN) matches no station.
  if (!(value >= -2147483648.0f && value < 2147483648.0f)) return false;
  key = static_cast<std::int32_t>(value);
  return true;
}

namespace {

double decodeAirT(double v) { return isMissing(v) ? v : (std::fabs(v) - 1000.0) / 10.0; }
double decodeP24(double v) { return isMissing(v) ? v : v / 10.0; }

}  // namespace

void decodeTerm(std::span<const float> obsData, std::int32_t fieldsPerRecord, int term,
                const StationIndex& index, Observations& obs) {
  if (fieldsPerRecord < kFieldsNeeded) return;  // the caller refuses such files earlier
  const std::size_t fields = static_cast<std::size_t>(fieldsPerRecord);
  const std::size_t records = obsData.size() / fields;
  const auto field = [&](std::size_t r, int f) -> float {
    return obsData[r * fields + static_cast<std::size_t>(f - 1)];
  };
  for (std::size_t r = 0; r < records; ++r) {
    std::int32_t key = 0;
    if (!recordKey(field(r, kFieldKeyHigh), field(r, kFieldKeyLow), key)) continue;
    for (const std::size_t k : index.stationsOf(key)) {
      const std::size_t at = k * kTermsCount + static_cast<std::size_t>(term);
      obs.obs_surfaceHeight[at] = field(r, kFieldHeight);
      obs.obs_snow[at] = field(r, kFieldSnow);
      obs.obs_airT[at] = decodeAirT(field(r, kFieldAirT));
      obs.obs_p24[at] = decodeP24(field(r, kFieldP24));
    }
  }
}

}  // namespace db2baru
