#include "db2baru/terms.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <ctime>

#include "common/alloc.h"
#include "common/mod_errors.h"

namespace db2baru {

using common::isMissing;
using common::kMissingValue;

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

common::ErrorKind allocateObservations(std::int32_t stationsCount, Observations& obs) {
  const std::size_t count = static_cast<std::size_t>(std::max(stationsCount, 0)) * kTermsCount;
  obs.stations = static_cast<std::size_t>(std::max(stationsCount, 0));
  // One block for the four arrays, named after the first: a failure to get it is a failure to
  // get the first array.
  if (common::ErrorKind kind = common::allocateArray(obs.block, static_cast<long long>(4 * count),
                                                     "obs_surfaceHeight", kMissingValue)) {
    return kind;
  }
  const std::span<double> all(obs.block);
  obs.obs_surfaceHeight = all.subspan(0, count);
  obs.obs_snow = all.subspan(count, count);
  obs.obs_airT = all.subspan(2 * count, count);
  obs.obs_p24 = all.subspan(3 * count, count);
  return common::kNoError;
}

StationIndex::StationIndex(std::span<const std::int32_t> stationNumbers) {
  std::size_t size = 2;
  while (size < stationNumbers.size() + stationNumbers.size() / 4 + 1) size *= 2;  // an empty slot
  slots_.resize(size);
  shift_ = static_cast<std::uint32_t>(32 - std::countr_zero(size));
  // Each number's slot takes its first station. Station counts come from 32-bit settings, so
  // every index is below kRun.
  struct Repeat {
    std::size_t slot;
    std::uint32_t station;
  };
  std::vector<Repeat> repeats;  // stations whose number came before, in file order
  for (std::size_t k = 0; k < stationNumbers.size(); ++k) {
    const std::int32_t number = stationNumbers[k];
    std::size_t slot = slotOf(number);
    while (slots_[slot].ref != kEmpty && slots_[slot].number != number) {
      slot = (slot + 1) & (size - 1);
    }
    if (slots_[slot].ref == kEmpty) {
      slots_[slot] = Slot{number, static_cast<std::uint32_t>(k)};
    } else {
      repeats.push_back(Repeat{slot, static_cast<std::uint32_t>(k)});
    }
  }
  // A number listed more than once gets the run of its stations in file order: the first, then
  // its repeats, which keep their order through the stable sort by slot.
  std::stable_sort(repeats.begin(), repeats.end(),
                   [](const Repeat& a, const Repeat& b) { return a.slot < b.slot; });
  for (std::size_t i = 0; i < repeats.size();) {
    const std::size_t slot = repeats[i].slot;
    const auto first = static_cast<std::uint32_t>(stations_.size());
    stations_.push_back(slots_[slot].ref);
    for (; i < repeats.size() && repeats[i].slot == slot; ++i) {
      stations_.push_back(repeats[i].station);
    }
    runs_.push_back(Run{first, static_cast<std::uint32_t>(stations_.size()) - first});
    slots_[slot].ref = kRun + static_cast<std::uint32_t>(runs_.size() - 1);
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
    for (const std::uint32_t k : index.stationsOf(key)) {
      const std::size_t at = obs.at(k, term);
      obs.obs_surfaceHeight[at] = field(r, kFieldHeight);
      obs.obs_snow[at] = field(r, kFieldSnow);
      obs.obs_airT[at] = decodeAirT(field(r, kFieldAirT));
      obs.obs_p24[at] = decodeP24(field(r, kFieldP24));
    }
  }
}

}  // namespace db2baru
