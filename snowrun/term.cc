/*
 * Converts terms between text, calendar fields and real instants. The calendar part is pure
 * integer arithmetic on the hour count. dueAt is where a time zone enters: it switches TZ for the
 * whole process, asks mktime and switches back. lastDueTerm searches by calling dueAt repeatedly,
 * so neither may run while another thread uses the environment or local time.
 */
#include "snowrun/term.h"

#include <cstdio>
#include <cstdlib>

namespace snowrun {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's algorithms).
std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
  // The year is counted from March, which puts the leap day at its end and lets one formula serve
  // all month lengths. January 1970 thus belongs to 1969: era 4 and day 135080 of it give 584388 +
  // 135080 - 719468 = 0.
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

struct Civil {
  std::int64_t year;
  int month;
  int day;
};

Civil civilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // The corrections take out the leap days so that the division by 365 gives whole years. The last
  // day of an era, 146096, gives 145999 / 365 = 399 and not 400.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // mp counts from March as 0, so 10 and 11 are January and February, which belong to the next
  // calendar year.
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {yoe + era * 400 + (m <= 2 ? 1 : 0), m, d};
}

// Rounds down for a positive b, where plain division rounds toward zero. Hour -1 thus falls on day
// -1, as its hour 23, and not on day 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - (a % b != 0 && a < 0); }

Civil civilOf(Term term) { return civilFromDays(floorDiv(term.hours, 24)); }

// Sets TZ for the scope and puts the old value back, so the programs snowrun starts see the
// environment they were given.
class ZoneScope {
 public:
  explicit ZoneScope(const std::string& zone) {
    // An unset TZ is remembered apart from an empty one, since the two can select different zones.
    // The value is copied because setenv may invalidate the pointer.
    if (const char* old = std::getenv("TZ")) {
      had_ = true;
      old_ = old;
    }
    ::setenv("TZ", zone.c_str(), 1);
    ::tzset();
  }
  ~ZoneScope() {
    if (had_) {
      ::setenv("TZ", old_.c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }
  // A copy would restore TZ a second time, possibly in the middle of another scope.
  ZoneScope(const ZoneScope&) = delete;
  ZoneScope& operator=(const ZoneScope&) = delete;

 private:
  bool had_ = false;
  std::string old_;
};

std::optional<std::time_t> wallClockInstant(Term term) {
  const Civil c = civilOf(term);
  std::tm fields{};
  fields.tm_year = static_cast<int>(c.year - 1900);
  fields.tm_mon = c.month - 1;
  fields.tm_mday = c.day;
  fields.tm_hour = term.hour();
  // Lets mktime find out whether daylight saving applies. A fixed 0 would put summer terms an hour
  // off in zones that have it.
  fields.tm_isdst = -1;
  const std::time_t instant = std::mktime(&fields);
  if (instant == static_cast<std::time_t>(-1)) return std::nullopt;
  return instant;
}

}  // namespace

int Term::year() const { return static_cast<int>(civilOf(*this).year); }
int Term::month() const { return civilOf(*this).month; }
int Term::day() const { return civilOf(*this).day; }
int Term::hour() const { return static_cast<int>(hours - floorDiv(hours, 24) * 24); }

std::optional<Term> parseTerm(std::string_view text) {
  if (text.size() != 10) return std::nullopt;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  auto number = [&](std::size_t from, std::size_t count) {
    int value = 0;
    for (std::size_t i = from; i < from + count; ++i) value = value * 10 + (text[i] - '0');
    return value;
  };
  const int year = number(0, 4), month = number(4, 2), day = number(6, 2), hour = number(8, 2);
  // Hour 24 is a multiple of three, so it needs the bound of 21 as well. The month is checked
  // before the conversion, whose formula holds for 1 to 12.
  if (month < 1 || month > 12 || day < 1 || hour > 21 || hour % kTermStepHours != 0) {
    return std::nullopt;
  }
  const std::int64_t days = daysFromCivil(year, month, day);
  // A day past the month's end would come back as another date.
  const Civil check = civilFromDays(days);
  // 2023022900 becomes March 1 on the way back, so the month differs and the text is refused.
  if (check.month != month || check.day != day) return std::nullopt;
  return Term{days * 24 + hour};
}

std::string formatTerm(Term term) {
  const Civil c = civilOf(term);
  char text[32];
  std::snprintf(text, sizeof text, "%04lld%02d%02d%02d", static_cast<long long>(c.year), c.month,
                c.day, term.hour());
  return text;
}

std::optional<std::time_t> dueAt(Term term, const std::string& timeZone, int delayMinutes) {
  // Must stay alive until mktime has run inside wallClockInstant.
  const ZoneScope zone(timeZone);
  const auto instant = wallClockInstant(term);
  if (!instant) return std::nullopt;
  // The delay is added to the instant, so it is elapsed time even when the clock changes
  // meanwhile.
  return *instant + static_cast<std::time_t>(delayMinutes) * 60;
}

std::optional<Term> lastDueTerm(std::time_t now, const std::string& timeZone, int delayMinutes) {
  // A first guess from UTC, then a step either way until the rule holds; zones lie within a
  // day of UTC, so a few steps are enough.
  const std::int64_t utcHours = floorDiv(static_cast<std::int64_t>(now), 3600);
  Term term{floorDiv(utcHours, kTermStepHours) * kTermStepHours};
  // The answer is a term that is due while its successor is not. At 01:00 UTC with MSK-3 and a
  // delay of 60, the guess is 00; term 03 fell due at that very moment, so the search steps on to
  // it, and 06 is not due yet. The guard allows 63 steps, or 189 hours, for zone and delay
  // together.
  for (int guard = 0; guard < 64; ++guard) {
    const auto due = dueAt(term, timeZone, delayMinutes);
    if (!due) return std::nullopt;
    if (*due > now) {
      term = term.previous();
      continue;
    }
    const auto nextDue = dueAt(term.next(), timeZone, delayMinutes);
    if (!nextDue) return std::nullopt;
    if (*nextDue <= now) {
      term = term.next();
      continue;
    }
    return term;
  }
  return std::nullopt;
}

}  // namespace snowrun
