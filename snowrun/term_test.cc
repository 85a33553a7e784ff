#include "snowrun/term.h"

#include <gtest/gtest.h>

namespace snowrun {
namespace {

TEST(Term, ParsesOnlyRealTermsAndWritesThemBack) {
  for (const char* good : {"2023022700", "2023022821", "2024022921", "1999123121"}) {
    SCOPED_TRACE(good);
    const auto term = parseTerm(good);
    ASSERT_TRUE(term);
    EXPECT_EQ(formatTerm(*term), good);
  }
  // Not a multiple of three, no such day, hour 24, not ten digits, not digits.
  for (const char* bad : {"2023022701", "2023022900", "2023043100", "2023022724", "202302270",
                          "20230227000", "2023-02-27", "20230227+3", "2023130100", "2023010000"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(parseTerm(bad));
  }
}

TEST(Term, StepsAcrossDaysMonthsAndYearsThreeHoursAtATime) {
  struct Case {
    const char* from;
    const char* next;
  };
  for (const Case& c : {Case{"2023022821", "2023030100"}, Case{"2024022821", "2024022900"},
                        Case{"2023123121", "2024010100"}, Case{"2023032600", "2023032603"}}) {
    SCOPED_TRACE(c.from);
    EXPECT_EQ(formatTerm(parseTerm(c.from)->next()), c.next);
    EXPECT_EQ(formatTerm(parseTerm(c.next)->previous()), c.from);
  }
  const Term term = *parseTerm("2023031509");
  EXPECT_EQ(term.year(), 2023);
  EXPECT_EQ(term.month(), 3);
  EXPECT_EQ(term.day(), 15);
  EXPECT_EQ(term.hour(), 9);
}

TEST(Term, IsDueOnceItsReportsHaveHadTimeToArriveOnTheTermsOwnClock) {
  const std::time_t at0100 = 1677459600;  // 2023-02-27 01:00 UTC
  struct Case {
    const char* zone;
    int delayMinutes;
    std::time_t now;
    const char* lastDue;
  };
  const Case cases[] = {
      {"UTC", 60, at0100, "2023022700"},
      {"UTC", 60, at0100 - 1, "2023022621"},
      {"UTC", 0, at0100 + 2 * 3600 - 1, "2023022700"},
      {"UTC", 0, at0100 + 2 * 3600, "2023022703"},
      // Three hours east of UTC the terms come three hours earlier.
      {"MSK-3", 60, at0100, "2023022703"},
      // Across the spring change, a zone with daylight saving keeps its wall clock.
      {"CET-1CEST,M3.5.0,M10.5.0/3", 0, 1679792400, "2023032603"},  // 2023-03-26 01:00 UTC
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.now));
    const auto due = lastDueTerm(c.now, c.zone, c.delayMinutes);
    ASSERT_TRUE(due);
    EXPECT_EQ(formatTerm(*due), c.lastDue);
  }
}

}  // namespace
}  // namespace snowrun
