/*
 * Follows a run's data from the schedule of its terms to the decoded observations. The schedule
 * tests turn each term and the file termFile picks for it into one line of text, so a wrong date,
 * hour, file or request hour shows up in a single comparison. The decoding tests build raw float
 * records, pass them through decodeTerm and read the values back by station and term. StationIndex
 * and Observations must come from the same station list, since the index found in one addresses
 * the other, and allocateObservations has to run before decodeTerm writes.
 */
#include "db2baru/terms.h"

#include <gtest/gtest.h>

#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "common/testing/test_support.h"

namespace db2baru {
namespace {

// Gives text such as "2013-1-14 9 SYNOPDOP@6": date and hour of the term, then the file and the
// hour to request it with, or "none" when the hour has no file.
std::string describe(const Term& t) {
  const TermFile file = termFile(t.hour);
  std::string text = std::to_string(t.year) + "-" + std::to_string(t.month) + "-" +
                     std::to_string(t.day) + " " + std::to_string(t.hour) + " ";
  text += file.valid ? std::string(file.file) + "@" + std::to_string(file.requestHour) : "none";
  return text;
}

std::vector<std::string> describe(const std::array<Term, kTermsCount>& terms) {
  std::vector<std::string> lines;
  for (const Term& t : terms) lines.push_back(describe(t));
  return lines;
}

// Term j lies at hour 6 - 24 + 3 * j: j = 0 gives -18, which is 6 o'clock the day before, and j =
// 8 gives the run's own hour.
TEST(TermSchedule, NineTermsOfTheDayBefore) {
  EXPECT_EQ(describe(termSchedule(2013, 1, 15, 6)),
            (std::vector<std::string>{
                "2013-1-14 6 SYNOPMAK@6", "2013-1-14 9 SYNOPDOP@6", "2013-1-14 12 SYNOPMAK@12",
                "2013-1-14 15 SYNOPDOP@12", "2013-1-14 18 SYNOPMAK@18", "2013-1-14 21 SYNOPDOP@18",
                "2013-1-15 0 SYNOPMAK@0", "2013-1-15 3 SYNOPDOP@0", "2013-1-15 6 SYNOPMAK@6"}));
}

// The last case starts from hour 24: its first term is hour 0 of the 15th, and its last, hour 24,
// carries to hour 0 of the 16th.
TEST(TermSchedule, CarriesAcrossMonthsAndYears) {
  const struct {
    std::int32_t year, month, day, hour;
    const char* first;
    const char* last;
  } kCases[] = {
      {2013, 1, 1, 0, "2012-12-31 0 SYNOPMAK@0", "2013-1-1 0 SYNOPMAK@0"},
      {2012, 3, 1, 3, "2012-2-29 3 SYNOPDOP@0", "2012-3-1 3 SYNOPDOP@0"},
      {2013, 3, 1, 21, "2013-2-28 21 SYNOPDOP@18", "2013-3-1 21 SYNOPDOP@18"},
      {2013, 1, 0, 6, "2012-12-30 6 SYNOPMAK@6", "2012-12-31 6 SYNOPMAK@6"},  // day 0
      {2013, 1, 15, 24, "2013-1-15 0 SYNOPMAK@0", "2013-1-16 0 SYNOPMAK@0"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.first);
    const auto terms = termSchedule(c.year, c.month, c.day, c.hour);
    EXPECT_EQ(describe(terms.front()), c.first);
    EXPECT_EQ(describe(terms.back()), c.last);
  }
}

// A day with a clock change still has its terms on the synoptic hours, in a
// zone with daylight saving as in one without.
TEST(TermSchedule, DaylightSavingChangesDoNotShiftTerms) {
  for (const char* zone : {"CET-1CEST,M3.5.0,M10.5.0/3", "UTC0", "EST5EDT,M3.2.0,M11.1.0"}) {
    SCOPED_TRACE(zone);
    common::testing::ScopedTimeZone tz(zone);
    // Each of these dates is a day of clock change in one of the two zones with daylight saving.
    for (const Term run : {Term{2013, 3, 31, 6}, Term{2013, 10, 27, 6}, Term{2013, 3, 10, 3},
                           Term{2013, 11, 3, 0}}) {
      const auto terms = termSchedule(run.year, run.month, run.day, run.hour);
      for (int j = 0; j < kTermsCount; ++j) {
        const Term& t = terms[static_cast<std::size_t>(j)];
        EXPECT_TRUE(termFile(t.hour).valid) << describe(t);
        // Adding 24 keeps the difference from going negative: for a run at 6, term 7 is at 3, and
        // (3 - 6 + 24) % 24 is 21, the same as 3 * 7.
        EXPECT_EQ((t.hour - run.hour + 24) % 24, (3 * j) % 24) << describe(t);
      }
      EXPECT_EQ(terms.back().day, run.day);
      // Subtracting 1 is enough because no run date above is the first of a month.
      EXPECT_EQ(terms.front().day, run.day - 1);
    }
  }
}

TEST(TermSchedule, HourOffTheSynopticGridHasNoFile) {
  // Steps of three hours from 7 never meet a multiple of three, so a run at such an hour has no
  // file for any term.
  const auto terms = termSchedule(2013, 1, 15, 7);
  EXPECT_EQ(describe(terms.front()), "2013-1-14 7 none");
  for (std::int32_t hour : {-1, 1, 2, 4, 22, 23, 24}) {
    EXPECT_FALSE(termFile(hour).valid) << hour;
  }
}

// One record of 33 fields, all 0 but the ones the loader reads.
std::vector<float> record(float high, float low, float height, float airT, float p24, float snow) {
  std::vector<float> r(kFieldsNeeded, 0.0f);
  // The field constants count from 1, the vector from 0.
  r[kFieldKeyHigh - 1] = high;
  r[kFieldKeyLow - 1] = low;
  r[kFieldHeight - 1] = height;
  r[kFieldAirT - 1] = airT;
  r[kFieldP24 - 1] = p24;
  r[kFieldSnow - 1] = snow;
  return r;
}

struct Decoded {
  double height, snow, airT, p24;
};

// Picks one station's four values at term j, through the same obs.at that decodeTerm writes with.
Decoded at(const Observations& obs, std::size_t k, int j) {
  const std::size_t i = obs.at(k, j);
  return {obs.obs_surfaceHeight[i], obs.obs_snow[i], obs.obs_airT[i], obs.obs_p24[i]};
}

void expectDecoded(const Decoded& got, const Decoded& want) {
  EXPECT_DOUBLE_EQ(got.height, want.height);
  EXPECT_DOUBLE_EQ(got.snow, want.snow);
  EXPECT_DOUBLE_EQ(got.airT, want.airT);
  EXPECT_DOUBLE_EQ(got.p24, want.p24);
}

TEST(DecodeTerm, FieldsIntoObservations) {
  // 27612 stands at indexes 0 and 3, so one record must fill both; 99999 gets no record and has to
  // stay missing.
  const std::vector<std::int32_t> numbers = {27612, 26063, 28440, 27612, 99999};
  const StationIndex index(numbers);
  Observations obs;
  ASSERT_EQ(allocateObservations(static_cast<std::int32_t>(numbers.size()), obs), 0);

  std::vector<float> buffer;
  const auto append = [&buffer](const std::vector<float>& r) {
    buffer.insert(buffer.end(), r.begin(), r.end());
  };
  // The key is 27 * 1000 + 612 = 27612, the temperature (877 - 1000) / 10 = -12.3 and the
  // precipitation 25 / 10 = 2.5.
  append(record(27, 612, 150, 877, 25, 12));      // 27612: -12.3 degrees, 2.5 mm
  append(record(26, 63, 4, 1123, -9999, -9999));  // 26063: 12.3 degrees, missing stays
  append(record(28, 440, 180, -9999, 0, 5));
  // The sign of the temperature field is dropped before decoding, so -877 gives -12.3 just as 877
  // does.
  append(record(28, 440, 181, -877, 7, 6));  // the last record of a station wins
  append(record(12, 345, 1, 1000, 1, 1));    // no such station
  append(record(3e9f, 0, 1, 1000, 1, 1));    // a key beyond 32 bits matches nothing
  // The buffer now holds 6 * 33 + 20 = 218 values, and 218 / 33 leaves six whole records.
  buffer.insert(buffer.end(), 20, 1.0f);     // a record cut short is not decoded
  decodeTerm(buffer, kFieldsNeeded, 3, index, obs);

  expectDecoded(at(obs, 0, 3), {150, 12, -12.3, 2.5});
  expectDecoded(at(obs, 3, 3), {150, 12, -12.3, 2.5});  // the same number listed twice
  expectDecoded(at(obs, 1, 3), {4, -9999, 12.3, -9999});
  expectDecoded(at(obs, 2, 3), {181, 6, -12.3, 0.7});
  expectDecoded(at(obs, 4, 3), {-9999, -9999, -9999, -9999});
  // Decoding term 3 of five stations writes only positions 15 to 19 of each array, so the other
  // terms keep their missing values.
  for (int j : {0, 2, 4, 8}) expectDecoded(at(obs, 0, j), {-9999, -9999, -9999, -9999});
}

// Every number finds exactly its stations in file order, also where numbers repeat, collide in
// the table or are negative, and numbers of no station find none.
TEST(StationIndex, FindsEachNumbersStationsInFileOrder) {
  // The fixed seed gives the same numbers on every run, so a failure can be repeated.
  std::mt19937 random(3);
  std::vector<std::int32_t> numbers;
  for (int k = 0; k < 5000; ++k) {
    // Every seventh number falls in 0 to 49: 715 draws over 50 values, which gives long runs of
    // repeated stations.
    numbers.push_back(k % 7 == 0 ? static_cast<std::int32_t>(random() % 50)  // many repeats
                                 : static_cast<std::int32_t>(random()));     // either sign
  }
  numbers.push_back(std::numeric_limits<std::int32_t>::min());
  numbers.push_back(std::numeric_limits<std::int32_t>::max());
  const StationIndex index(numbers);
  std::vector<std::int32_t> asked = numbers;
  for (int k = 0; k < 2000; ++k) asked.push_back(static_cast<std::int32_t>(random()));
  for (const std::int32_t number : asked) {
    std::vector<std::size_t> want;
    // A plain scan of the list gives the expected indexes in file order, so the comparison checks
    // the order within a run as well as its members.
    for (std::size_t k = 0; k < numbers.size(); ++k) {
      if (numbers[k] == number) want.push_back(k);
    }
    const std::span<const std::uint32_t> got = index.stationsOf(number);
    ASSERT_EQ(std::vector<std::size_t>(got.begin(), got.end()), want) << number;
  }
  // Even an empty list gets a table of two slots, both empty, so the search ends at the first one
  // it looks at.
  EXPECT_TRUE(StationIndex(std::vector<std::int32_t>{}).stationsOf(0).empty());
  // Small tables too keep an empty slot, where the search for an absent number ends.
  for (std::int32_t count = 1; count <= 9; ++count) {
    std::vector<std::int32_t> few(static_cast<std::size_t>(count));
    std::iota(few.begin(), few.end(), 1);
    // Three numbers, for example, get four slots: 2 is less than 3 + 0 + 1, so the size doubles
    // once and one slot stays free.
    const StationIndex small(few);
    EXPECT_TRUE(small.stationsOf(count + 1).empty()) << count;
    EXPECT_EQ(small.stationsOf(count).size(), 1u) << count;
  }
}

TEST(DecodeTerm, WiderRecordsAndTheKey) {
  // Records may carry more fields than the loader reads.
  const StationIndex index(std::vector<std::int32_t>{27612});
  Observations obs;
  ASSERT_EQ(allocateObservations(1, obs), 0);
  std::vector<float> wide = record(27, 612, 10, 1005, 3, 2);
  // Fields 34 to 40 hold 77, a value that would show in the result if the decoder read past the
  // fields it needs.
  wide.resize(40, 77.0f);
  decodeTerm(wide, 40, 0, index, obs);
  expectDecoded(at(obs, 0, 0), {10, 2, 0.5, 0.3});

  std::int32_t key = 0;
  ASSERT_TRUE(recordKey(27, 612, key));
  EXPECT_EQ(key, 27612);
  // 27.5 * 1000 + 0.9 is 27500.9: the fraction is cut only after the sum, not from each field.
  ASSERT_TRUE(recordKey(27.5f, 0.9f, key));  // truncated toward zero
  EXPECT_EQ(key, 27500);
  // -3e6 * 1000 is -3e9, below the smallest 32-bit integer.
  EXPECT_FALSE(recordKey(-3e6f, 0, key));
  // Every comparison with a NaN is false, so it fails the range test before any conversion to an
  // integer.
  EXPECT_FALSE(recordKey(std::numeric_limits<float>::quiet_NaN(), 0, key));
}

}  // namespace
}  // namespace db2baru
