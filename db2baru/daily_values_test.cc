/*
 * Runs dailyValues over a table of small station days and compares each field of the result with
 * hand-worked values. Each case fills only the series its rule depends on and leaves the others
 * missing or uniformly cold, so a failure points to one rule. Case names count terms from 1, while
 * the arrays count from 0.
 */
#include "db2baru/daily_values.h"

#include <gtest/gtest.h>

#include <array>

namespace db2baru {
namespace {

constexpr double M = common::kMissingValue;
using Terms = std::array<double, kTermsCount>;
// Given as airT, this leaves no valid report and a maximum of 0.0, which suppresses snow depth but
// not precipitation.
constexpr Terms kNone = {M, M, M, M, M, M, M, M, M};
// Nine valid reports below zero satisfy the snow threshold and keep the maximum from cancelling
// precipitation, so the snow and precipitation rules can be tested alone.
constexpr Terms kCold = {-2, -2, -2, -2, -2, -2, -2, -2, -2};

// The means follow from the summed reports only. For -20, 5, 4 the step of 25 drops 5, giving (-20
// + 4) / 2 = -8 with 3 valid and 2 summed. For eight reports of -2 and one of 0.5 the mean is
// -15.5 / 9, about -1.722.
TEST(DailyValues, Reduction) {
  const struct {
    const char* name;
    Terms height, snow, airT, p24;
    DailyValues want;  // height, snow, max, mean, p24, valid, summed
  } kCases[] = {
      // clang-format off
      {"no report at all", kNone, kNone, kNone, kNone, {M, 0, 0.0, M, 0, 0, 0}},
      {"one temperature missing", kNone, kNone, {-5, -4, M, -3, -2, -1, 0, 1, 2}, kNone,
       {M, 0, 2, -1.5, 0, 8, 8}},
      {"first term missing: the maximum starts at 0", kNone, kNone,
       {M, -10, -10, -10, -10, -10, -10, -10, -10}, kNone, {M, 0, 0.0, -10, 0, 8, 8}},
      {"a step of 25 is valid but not summed, and still the maximum", kNone, kNone,
       {-20, 5, 4, M, M, M, M, M, M}, kNone, {M, 0, 5, -8, 0, 3, 2}},
      {"an implausible value is ignored, the next is compared with it", kNone, kNone,
       {-5, -4, -3, 75, -2, -1, M, M, M}, kNone, {M, 0, -1, -3.25, 0, 5, 4}},
      {"range bounds excluded, a step of exactly 20 summed", kNone, kNone,
       {0, 20, -70, 70, M, M, M, M, M}, kNone, {M, 0, 20, 10, 0, 2, 2}},
      {"the first term has no range test", kNone, kNone, {80, 5, M, M, M, M, M, M, M}, kNone,
       {M, 0, 80, 80, 0, 2, 1}},
      {"height of the first term that reports one, 0 included", {M, 0, 150, M, M, M, M, M, 7},
       kNone, kNone, kNone, {0, 0, 0.0, M, 0, 0, 0}},
      {"snow depth truncated", kNone, {M, M, M, M, M, M, M, M, 12.7},
       {-1, -1, -1, M, M, M, M, M, M}, kNone, {M, 12, -1, -1, 0, 3, 3}},
      {"snow depth of the latest term above 0", kNone, {3, M, M, M, M, M, 8, M, 0}, kCold,
       kNone, {M, 8, -2, -2, 0, 9, 9}},
      {"snow needs 3 valid temperatures", kNone, {5, 5, 5, 5, 5, 5, 5, 5, 5},
       {M, M, M, 75, M, M, M, -1, -1}, kNone, {M, 0, 0.0, -1, 0, 2, 2}},
      {"precipitation pair 12 hours apart", kNone, kNone, kCold,
       {M, M, 1.2, M, M, M, 0.8, M, M}, {M, 0, -2, -2, 2.0, 9, 9}},
      {"no precipitation above freezing", kNone, kNone, {-2, -2, -2, -2, 0.5, -2, -2, -2, -2},
       {M, M, 1.2, M, M, M, 0.8, M, M}, {M, 0, 0.5, -1.7222222222222223, 0, 9, 9}},
      {"a report after term 5 stands alone", kNone, kNone, kCold,
       {M, M, M, M, M, 3.5, M, M, M}, {M, 0, -2, -2, 3.5, 9, 9}},
      {"250 and 0 are skipped, the search goes on", kNone, kNone, kCold,
       {250, 0, 1.5, M, M, M, 0.5, M, M}, {M, 0, -2, -2, 2.0, 9, 9}},
      {"an implausible partner leaves the first alone", kNone, kNone, kCold,
       {1.0, M, M, M, 250, M, M, M, 2.0}, {M, 0, -2, -2, 1.0, 9, 9}},
      {"term 5 pairs with term 9", kNone, kNone, kCold, {M, M, M, M, 1.0, M, M, M, 0.5},
       {M, 0, -2, -2, 1.5, 9, 9}},
      // clang-format on
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const DailyValues got = dailyValues(c.height, c.snow, c.airT, c.p24);
    // Exact comparison suits the height and the snow depth, which are copied or truncated, never
    // added up.
    EXPECT_EQ(got.surfaceHeight, c.want.surfaceHeight);
    EXPECT_EQ(got.snowDepth, c.want.snowDepth);
    // These allow for rounding, since the mean comes from a division and the precipitation may be
    // a sum such as 1.2 + 0.8.
    EXPECT_DOUBLE_EQ(got.maxDayAirT, c.want.maxDayAirT);
    EXPECT_DOUBLE_EQ(got.averageAirT, c.want.averageAirT);
    EXPECT_DOUBLE_EQ(got.p24Sum, c.want.p24Sum);
    // The two counts are checked apart because a report can be valid without entering the mean, as
    // in the case 80, 5 with 2 valid and 1 summed.
    EXPECT_EQ(got.validTemperatures, c.want.validTemperatures);
    EXPECT_EQ(got.summedTemperatures, c.want.summedTemperatures);
  }
}

}  // namespace
}  // namespace db2baru
