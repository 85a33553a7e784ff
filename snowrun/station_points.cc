/*
 * Joins two tables by station number and writes three lines for each station that can be used. The
 * model input is read first and leaves a set of station numbers; the result table is then walked
 * in its own order and checked against that set. Points gather in memory and the file is replaced
 * at the end, so a problem in either table leaves the points file as it was.
 */
#include "snowrun/station_points.h"

#include <cmath>
#include <cstdio>
#include <set>
#include <unordered_set>
#include <utility>

#include "common/file_io.h"
#include "common/missing_value.h"
#include "common/mod_errors.h"
#include "snowrun/table_fields.h"

namespace snowrun {
namespace {

// Stations whose model input row has both a height and a mean temperature.
std::string stationsWithWeather(const std::string& path, std::unordered_set<long long>& numbers) {
  return readTableRows(path, 1, [&](const std::string& line, std::int64_t lineNumber) {
    double number = 0.0, height = 0.0, meanT = 0.0;
    if (!tableField(line, 0, number) || !tableField(line, 3, height) ||
        !tableField(line, 6, meanT)) {
      return path + " line " + std::to_string(lineNumber) + " is not a model input row";
    }
    if (!common::isMissing(height) && !common::isMissing(meanT)) {
      // Table fields are read as doubles; rounding gives a whole number to look up, and the result
      // rows below are rounded in the same way.
      numbers.insert(std::llround(number));
    }
    return std::string();
  });
}

}  // namespace

std::string writeStationPoints(const std::string& resultPath, const std::string& inputPath,
                               int layersCount, const std::string& pointsPath, int& written) {
  written = 0;
  std::unordered_set<long long> usable;
  if (std::string problem = stationsWithWeather(inputPath, usable); !problem.empty()) {
    return problem;
  }
  std::string points;
  std::set<std::pair<double, double>> places;
  const std::string problem = readTableRows(
      resultPath, resultLinesPerRow(layersCount),
      [&](const std::string& line, std::int64_t lineNumber) {
        double number = 0.0, lon = 0.0, lat = 0.0, swe = 0.0;
        // Without a station number the row itself is broken and the call fails. An unreadable
        // place or swe costs only that station its point.
        if (!tableField(line, 0, number)) {
          return resultPath + " line " + std::to_string(lineNumber) + " is not a result row";
        }
        // The place is claimed last, after the other tests have passed, so a station that is
        // skipped does not keep a later one from using the same place.
        const bool fits = tableField(line, 1, lon) && tableField(line, 2, lat) &&
                          tableField(line, 3, swe) && std::isfinite(lon) && std::isfinite(lat) &&
                          std::isfinite(swe);
        // Two values at one place cannot be triangulated.
        if (!fits || usable.count(std::llround(number)) == 0 || !places.insert({lon, lat}).second) {
          return std::string();
        }
        char text[96];
        std::snprintf(text, sizeof text, "%.4f\n%.4f\n%.3f\n", lon, lat, swe);
        points += text;
        ++written;
        return std::string();
      });
  if (!problem.empty()) return problem;
  if (const int failed = common::replaceWholeFile(pointsPath, pointsPath + ".tmp", points);
      failed != 0) {
    return "cannot write " + pointsPath + ": " + common::statusText(failed);
  }
  return "";
}

}  // namespace snowrun
