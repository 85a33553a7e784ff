// What a term brought in: counted from its model input, db2baru's log and the result table,
// and judged for an outage.
#pragma once

#include <cstdint>
#include <string>

#include "snowrun/term.h"

namespace snowrun {

inline constexpr int kTermsPerDay = 9;  // the loader reads the nine terms of 24 hours

struct TermSummary {
  Term term;
  int stations = 0;       // rows of the model input (the stations file's count when it is missing)
  int withReports = 0;    // a height or a temperature reported
  int withDepth = 0;      // a snow depth above zero reported
  int withWeather = 0;    // enough temperatures reported for a daily mean
  int termsRead = 0;      // of kTermsPerDay
  int withSnow = 0;       // a swe above zero in the result table
  double meanSwe = 0.0;   // over all stations of the result table
  bool computed = false;  // barucalc ran and its result table was read
  bool outage = false;
  bool outageAccepted = false;
};

// Counts the stations of the model input at path. Returns "" or what is wrong with the file.
[[nodiscard]] std::string countModelInput(const std::string& path, TermSummary& summary);

// The terms db2baru read, from its output: the nine, less those it names as not read.
int termsReadFromLog(const std::string& output);

// Reads the swe of every station from the result table at path, for layersCount layers.
// Returns "" or what is wrong with the file.
[[nodiscard]] std::string countResults(const std::string& path, int layersCount,
                                       TermSummary& summary);

// An outage: no term read at all, or fewer stations with reports than outagePercent of all.
bool isOutage(const TermSummary& summary, int outagePercent);

// The one line for the log, and the summary.json text; at is an ISO 8601 time.
std::string summaryLine(const TermSummary& summary);
std::string summaryJson(const TermSummary& summary, const std::string& at);

}  // namespace snowrun
