/*
 * Converts between local calendar fields and seconds since 1970 through the C library, which takes
 * the time zone from the process.
 */
#include "common/mod_datetime.h"

#include <ctime>

namespace common {

void packDateTime(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour,
                  std::int32_t& time) {
  std::tm fields{};
  // A tm counts years from 1900 and months from 0, so 2013-01 is stored as 113 and 0.
  fields.tm_year = static_cast<std::int16_t>(year) - 1900;
  fields.tm_mon = static_cast<std::int16_t>(month) - 1;
  fields.tm_mday = static_cast<std::int16_t>(day);
  fields.tm_hour = static_cast<std::int16_t>(hour);
  // With 0 here, mktime would read a summer hour as standard time.
  fields.tm_isdst = -1;
  time = static_cast<std::int32_t>(std::mktime(&fields));
}

void unpackDateTime(std::int32_t time, std::int32_t& year, std::int32_t& month, std::int32_t& day,
                    std::int32_t& hour) {
  const std::time_t value = time;
  std::tm fields{};
  if (localtime_r(&value, &fields) == nullptr) {
    year = month = day = hour = -1;
    return;
  }
  year = fields.tm_year + 1900;
  month = fields.tm_mon + 1;
  day = fields.tm_mday;
  hour = fields.tm_hour;
}

}  // namespace common
