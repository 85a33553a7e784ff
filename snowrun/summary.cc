/*
 * Turns the tables and log of one term into counts, and the counts into an outage verdict and two
 * texts. countModelInput and countResults pass lambdas to readTableRows, which feeds them the rows
 * and hands back the first problem text. The results meet in one TermSummary that the caller
 * carries from step to step. isOutage returns its verdict without storing it, so the caller must
 * set outage and outageAccepted before summaryLine or summaryJson prints them.
 */
#include "snowrun/summary.h"

#include <cstdio>

#include "common/missing_value.h"
#include "common/mod_errors.h"
#include "snowrun/table_fields.h"

namespace snowrun {
namespace {

constexpr int kModelInputFields = 10;

bool observed(double value) { return !common::isMissing(value); }

// The precision is passed through the star in the format, so fixed(5.33333, 3) gives 5.333.
// snprintf cuts a longer text to 63 characters and never writes past the buffer.
std::string fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

}  // namespace

std::string countModelInput(const std::string& path, TermSummary& summary) {
  // The counters start from zero here so that a second call on the same summary does not add to
  // the first. When a row is rejected they keep the rows counted before it, so they mean something
  // only if "" came back.
  summary.stations = summary.withReports = summary.withDepth = summary.withWeather = 0;
  return readTableRows(path, 1, [&](const std::string& line, std::int64_t lineNumber) {
    double values[kModelInputFields];
    for (int k = 0; k < kModelInputFields; ++k) {
      // Ten fields must parse although three are used below: a short or shifted line is thus
      // reported instead of being counted from the wrong columns.
      if (!tableField(line, k, values[k])) {
        return path + " line " + std::to_string(lineNumber) + " is not a model input row";
      }
    }
    // The loader writes a station without a single report as a missing height and mean
    // temperature, with its snow depth, maximum temperature and precipitation at 0: those
    // zeros look like bare ground, so only the two that can be missing tell a report.
    const double height = values[3], depth = values[4], meanT = values[6];
    ++summary.stations;
    if (observed(height) || observed(meanT)) ++summary.withReports;
    if (observed(depth) && depth > 0.0) ++summary.withDepth;
    if (observed(meanT)) ++summary.withWeather;
    return std::string();
  });
}

// Counts the warnings and subtracts: two of them give 9 - 2 = 7. Nine or more give 0, so the
// result stays within 0 to kTermsPerDay.
int termsReadFromLog(const std::string& output) {
  int notRead = 0;
  for (std::size_t at = output.find("WARNING: term "); at != std::string::npos;
       at = output.find("WARNING: term ", at + 1)) {
    ++notRead;
  }
  return notRead >= kTermsPerDay ? 0 : kTermsPerDay - notRead;
}

std::string countResults(const std::string& path, int layersCount, TermSummary& summary) {
  int rows = 0, withSnow = 0;
  double total = 0.0;
  // Totals are kept in locals and copied to the summary after the whole table has been read, so a
  // problem halfway leaves the summary untouched and computed as it was.
  const std::string problem = readTableRows(
      path, resultLinesPerRow(layersCount), [&](const std::string& line, std::int64_t lineNumber) {
        double swe = 0.0;
        if (!tableField(line, 3, swe)) {
          return path + " line " + std::to_string(lineNumber) + " is not a result row";
        }
        ++rows;
        if (swe > 0.0) ++withSnow;
        total += swe;
        return std::string();
      });
  if (!problem.empty()) return problem;
  summary.withSnow = withSnow;
  // Stations with a swe of 0 count in the divisor: 12.5, 0 and 3.5 give 16 / 3. A table with a
  // header and no rows gives 0 rather than a division by zero.
  summary.meanSwe = rows > 0 ? total / rows : 0.0;
  summary.computed = true;
  return "";
}

// With 240 stations at 50 percent, 119 reports give 11900 < 12000, an outage, while 120 give 12000
// and none. With no stations both sides are 0, so the terms read decide alone.
bool isOutage(const TermSummary& summary, int outagePercent) {
  if (summary.termsRead == 0) return true;
  // Integers only, so a share exactly at the threshold is decided the same everywhere.
  return static_cast<long long>(summary.withReports) * 100 <
         static_cast<long long>(summary.stations) * outagePercent;
}

std::string summaryLine(const TermSummary& s) {
  std::string line =
      "summary term " + formatTerm(s.term) + ": stations " + std::to_string(s.stations) +
      ", with reports " + std::to_string(s.withReports) + ", with snow depth " +
      std::to_string(s.withDepth) + ", with full weather " + std::to_string(s.withWeather) +
      ", terms read " + std::to_string(s.termsRead) + " of " + std::to_string(kTermsPerDay);
  if (s.computed) {
    line +=
        ", with snow " + std::to_string(s.withSnow) + ", mean swe " + fixed(s.meanSwe, 3) + " mm";
  } else {
    line += ", not computed";
  }
  if (s.outage) line += s.outageAccepted ? ", outage accepted" : ", OUTAGE";
  return line;
}

std::string summaryJson(const TermSummary& s, const std::string& at) {
  // Puts the value in as it stands, so numbers, true, false and null stay unquoted, and ends with
  // a comma. The last member is therefore written by hand below, without one.
  auto number = [](const char* key, const std::string& value) {
    return std::string("  \"") + key + "\": " + value + ",\n";
  };
  // Adds the quotes and escapes nothing, so the value must hold no quotes, backslashes or control
  // characters.
  auto text = [](const std::string& value) { return std::string(1, '"').append(value) + '"'; };
  return "{\n" + number("time", text(at)) + number("term", text(formatTerm(s.term))) +
         number("stations", std::to_string(s.stations)) +
         number("stations_with_reports", std::to_string(s.withReports)) +
         number("stations_with_snow_depth", std::to_string(s.withDepth)) +
         number("stations_with_full_weather", std::to_string(s.withWeather)) +
         number("terms_read", std::to_string(s.termsRead)) +
         number("terms_expected", std::to_string(kTermsPerDay)) +
         number("computed", s.computed ? "true" : "false") +
         number("stations_with_snow", s.computed ? std::to_string(s.withSnow) : "null") +
         number("mean_swe_mm", s.computed ? fixed(s.meanSwe, 3) : "null") +
         number("outage", s.outage ? "true" : "false") +
         "  \"outage_accepted\": " + (s.outageAccepted ? "true" : "false") + "\n}\n";
}

}  // namespace snowrun
