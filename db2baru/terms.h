// The nine terms of a run and the decoding of their reports into per-term
// observations.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "common/large_block.h"
#include "common/missing_value.h"
#include "common/mod_errors.h"

namespace db2baru {

inline constexpr int kTermsCount = 9;

struct Term {
  std::int32_t year = 0;
  std::int32_t month = 0;
  std::int32_t day = 0;
  std::int32_t hour = 0;
};

// The terms 24, 21, .. 3 and 0 hours before the run's term, oldest first.
// They are stepped in calendar hours (the wall-clock date and hour), not in
// seconds of the local clock, so a day with a daylight-saving change still
// has its terms on the synoptic hours. Fields out of range carry into their
// neighbours (day 0 is the last day of the previous month); all four fields
// are -1 when the date cannot be represented.
std::array<Term, kTermsCount> termSchedule(std::int32_t year, std::int32_t month, std::int32_t day,
                                           std::int32_t hour);

// The observation file that holds the reports of a term and the hour to
// request them with: the main hours 0, 6, 12, 18 are in "SYNOPMAK"; the
// intermediate hours 3, 9, 15, 21 are in "SYNOPDOP", filed under the main
// hour three hours before on the same date. Any other hour has no file.
struct TermFile {
  bool valid = false;
  std::string_view file;
  std::int32_t requestHour = 0;
};
TermFile termFile(std::int32_t hour);

inline constexpr std::string_view kMainFile = "SYNOPMAK";
inline constexpr std::string_view kIntermediateFile = "SYNOPDOP";

// Per-term observations of every station, all missing at the start: term j of station k at
// j * stations + k (both from 0), a term's values side by side, as the records of one term come
// in no order of the stations. The four arrays lie one after the other in one block
// (common::LargeVector); why both pay: bench/notes/memory.md.
struct Observations {
  Observations() = default;
  Observations(const Observations&) = delete;  // the arrays would still look into the original
  Observations& operator=(const Observations&) = delete;
  Observations(Observations&&) = default;
  Observations& operator=(Observations&&) = default;

  std::size_t stations = 0;
  common::LargeVector<double> block;
  std::span<double> obs_surfaceHeight;
  std::span<double> obs_snow;
  std::span<double> obs_airT;
  std::span<double> obs_p24;

  std::size_t at(std::size_t k, int term) const {
    return static_cast<std::size_t>(term) * stations + k;
  }

  // The nine terms of station k.
  std::array<double, kTermsCount> surfaceHeight(std::size_t k) const {
    return terms(obs_surfaceHeight, k);
  }
  std::array<double, kTermsCount> snow(std::size_t k) const { return terms(obs_snow, k); }
  std::array<double, kTermsCount> airT(std::size_t k) const { return terms(obs_airT, k); }
  std::array<double, kTermsCount> p24(std::size_t k) const { return terms(obs_p24, k); }

 private:
  std::array<double, kTermsCount> terms(std::span<const double> values, std::size_t k) const {
    std::array<double, kTermsCount> nine;
    for (int j = 0; j < kTermsCount; ++j) nine[static_cast<std::size_t>(j)] = values[at(k, j)];
    return nine;
  }
};

// Allocates the four arrays for stationsCount stations, all values missing.
// Returns 0 or kMemoryError with errorMsg = "obs_surfaceHeight", the first of
// the four, which share one block.
common::ErrorKind allocateObservations(std::int32_t stationsCount, Observations& obs);

// Station number -> the indexes of every station of the stations file that
// carries it (a number may be listed more than once).
class StationIndex {
 public:
  explicit StationIndex(std::span<const std::int32_t> stationNumbers);
  // Empty when no station has the number.
  std::span<const std::uint32_t> stationsOf(std::int32_t number) const {
    for (std::size_t slot = slotOf(number);; slot = (slot + 1) & (slots_.size() - 1)) {
      const Slot& s = slots_[slot];
      if (s.ref == kEmpty) return {};
      if (s.number != number) continue;
      if (s.ref < kRun) return std::span<const std::uint32_t>(&s.ref, 1);
      const Run& run = runs_[s.ref - kRun];
      return std::span<const std::uint32_t>(stations_).subspan(run.first, run.count);
    }
  }

 private:
  // A number's slot: the one station that carries it, or the run of its stations in stations_
  // (open addressing; why: bench/notes/loader.md).
  struct Slot {
    std::int32_t number = 0;
    std::uint32_t ref = kEmpty;  // a station index, or kRun + an index into runs_
  };
  struct Run {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
  };
  static constexpr std::uint32_t kRun = std::uint32_t{1} << 31;  // above every station index
  static constexpr std::uint32_t kEmpty = ~std::uint32_t{0};

  std::vector<Slot> slots_;  // a power of two, at most four fifths full
  std::vector<Run> runs_;
  std::vector<std::uint32_t> stations_;  // of numbers listed more than once, in file order
  std::uint32_t shift_ = 31;

  std::size_t slotOf(std::int32_t number) const {
    return static_cast<std::size_t>((static_cast<std::uint32_t>(number) * 0x9E3779B1u) >> shift_ &
                                    (slots_.size() - 1));
  }
};

// Fields of a record the loader reads (1-based as the declarations count them).
inline constexpr int kFieldKeyHigh = 1;  // leading digits of the station number
inline constexpr int kFieldKeyLow = 2;   // last three digits
inline constexpr int kFieldHeight = 5;
inline constexpr int kFieldAirT = 10;  // 1000 + 10 x degrees Celsius, sign ignored
inline constexpr int kFieldP24 = 30;   // tenths of mm
inline constexpr int kFieldSnow = 33;  // cm
inline constexpr int kFieldsNeeded = 33;

// Station number of a record: field 1 x 1000 + field 2, computed in 32-bit
// floating point and truncated toward zero. false when the value is not a
// 32-bit integer (no station can carry it).
bool recordKey(float keyHigh, float keyLow, std::int32_t& key);

// Decodes the records of one term's buffer into column term (0-based) of obs.
// obsData holds records of fieldsPerRecord values each (at least
// kFieldsNeeded), record after record; only the records it holds completely
// are decoded. A record whose key is the number of a station sets that
// station's four values; when several records carry the same key, the last
// one wins.
void decodeTerm(std::span<const float> obsData, std::int32_t fieldsPerRecord, int term,
                const StationIndex& index, Observations& obs);

}  // namespace db2baru
