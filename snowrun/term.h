// Observation terms as the operational cycle counts them: every three hours on the calendar
// (00, 03, ..., 21), written YYYYMMDDHH. A term is a count of hours since 1970-01-01 00 on a
// calendar where every day has 24 hours, so stepping from term to term never meets a clock
// change; only the question "is it due yet" looks at a real clock.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace snowrun {

inline constexpr std::int64_t kTermStepHours = 3;

struct Term {
  std::int64_t hours = 0;  // since 1970-01-01 00, 24 hours to every day

  int year() const;
  int month() const;
  int day() const;
  int hour() const;

  Term next() const { return Term{hours + kTermStepHours}; }
  Term previous() const { return Term{hours - kTermStepHours}; }
  auto operator<=>(const Term&) const = default;
};

// Parses YYYYMMDDHH: ten digits, a real calendar date, an hour that is a multiple of three.
std::optional<Term> parseTerm(std::string_view text);

// YYYYMMDDHH.
std::string formatTerm(Term term);

// The moment the term's reports have had delayMinutes to arrive, in seconds since the epoch,
// with the term read as a wall-clock time in timeZone (a TZ value such as "UTC" or
// "Europe/Moscow"); nullopt when the zone cannot convert it.
std::optional<std::time_t> dueAt(Term term, const std::string& timeZone, int delayMinutes);

// The last term due at now (see dueAt); nullopt when the zone cannot convert.
std::optional<Term> lastDueTerm(std::time_t now, const std::string& timeZone, int delayMinutes);

}  // namespace snowrun
