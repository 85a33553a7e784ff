/*
 * Checks the calendar conversions under time zones set for each test, since the results depend on
 * the process's zone. The helpers pack and unpack turn the output parameters into return values,
 * so whole sets of fields can be compared.
 */
#include "common/mod_datetime.h"

#include <gtest/gtest.h>

#include "common/testing/test_support.h"

namespace common {
namespace {

struct Fields {
  std::int32_t year, month, day, hour;
  bool operator==(const Fields&) const = default;
};

Fields unpack(std::int32_t time) {
  Fields f{};
  unpackDateTime(time, f.year, f.month, f.day, f.hour);
  return f;
}

std::int32_t pack(Fields f) {
  std::int32_t time = 0;
  packDateTime(f.year, f.month, f.day, f.hour, time);
  return time;
}

TEST(DateTime, PacksLocalTime) {
  testing::ScopedTimeZone zone("UTC0");
  EXPECT_EQ(pack({1970, 1, 1, 0}), 0);
  EXPECT_EQ(pack({2013, 1, 15, 6}), 1358229600);
  // In a POSIX zone text the sign is reversed: MSK-4 is four hours ahead of UTC, so the same local
  // hour comes 14400 seconds earlier.
  testing::ScopedTimeZone moscow("MSK-4");
  EXPECT_EQ(pack({2013, 1, 15, 6}), 1358229600 - 4 * 3600);
}

TEST(DateTime, OutOfRangeFieldsCarryOver) {
  testing::ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
  const struct {
    Fields given, normalised;
  } kCases[] = {
      {{2013, 3, 0, 6}, {2013, 2, 28, 6}},    // day 0: last day of the month before
      {{2012, 3, 0, 6}, {2012, 2, 29, 6}},    // leap year
      {{2013, 1, 15, 24}, {2013, 1, 16, 0}},  // hour 24
      {{2013, 13, 1, 0}, {2014, 1, 1, 0}},   {{2013, 1, 1, -3}, {2012, 12, 31, 21}},
      {{2013, 7, 1, 12}, {2013, 7, 1, 12}},  // summer time
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::Message()
                 << c.given.month << "-" << c.given.day << " " << c.given.hour);
    // The first check shows which fields the carry gives, the second that both spellings are the
    // same instant.
    EXPECT_EQ(unpack(pack(c.given)), c.normalised);
    EXPECT_EQ(pack(c.given), pack(c.normalised));
  }
}

TEST(DateTime, FieldsAreNarrowedTo16Bits) {
  testing::ScopedTimeZone zone("UTC0");
  // 65536 + 2013 narrows to 2013.
  EXPECT_EQ(pack({65536 + 2013, 1, 15, 65536 + 6}), pack({2013, 1, 15, 6}));
}

TEST(DateTime, UnpackOfANegativeTimeGoesBefore1970) {
  testing::ScopedTimeZone zone("UTC0");
  // One hour before the epoch.
  EXPECT_EQ(unpack(-3600), (Fields{1969, 12, 31, 23}));
}

}  // namespace
}  // namespace common
