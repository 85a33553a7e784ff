// Calendar conversions in the local time of the process (its TZ setting),
// minutes and seconds fixed at zero.
#pragma once

#include <cstdint>

namespace common {

// time = seconds since 1970-01-01 00:00:00 UTC of the local time
// year-month-day hour:00:00, as mktime computes it with the daylight-saving
// state left to the calendar. Each field is first narrowed to 16 bits; fields
// out of range carry into their neighbours (day 0 is the last day of the
// previous month, hour 24 is hour 0 of the next day).
void packDateTime(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour,
                  std::int32_t& time);

// The local calendar fields of time (full year, month 1..12, day 1..31, hour
// 0..23); all four are -1 when the conversion fails.
void unpackDateTime(std::int32_t time, std::int32_t& year, std::int32_t& month, std::int32_t& day,
                    std::int32_t& hour);

}  // namespace common
