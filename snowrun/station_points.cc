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
  common::InputFile file;
  if (const int status = file.open(path); status != 0) {
    return "cannot read " + path + ": " + common::statusText(status);
  }
  std::string line;
  if (file.readLine(line) != 0) return path + " has no header line";
  int status = 0;
  while ((status = file.readLine(line)) == 0) {
    double number = 0.0, height = 0.0, meanT = 0.0;
    if (!tableField(line, 0, number) || !tableField(line, 3, height) ||
        !tableField(line, 6, meanT)) {
      return path + " line " + std::to_string(file.lineNumber()) + " is not a model input row";
    }
    if (!common::isMissing(height) && !common::isMissing(meanT)) {
      numbers.insert(std::llround(number));
    }
  }
  if (status != common::kEndOfFile) {
    return "cannot read " + path + ": " + common::statusText(status);
  }
  return "";
}

}  // namespace

std::string writeStationPoints(const std::string& resultPath, const std::string& inputPath,
                               int layersCount, const std::string& pointsPath, int& written) {
  written = 0;
  std::unordered_set<long long> usable;
  if (std::string problem = stationsWithWeather(inputPath, usable); !problem.empty()) {
    return problem;
  }
  common::InputFile result;
  if (const int status = result.open(resultPath); status != 0) {
    return "cannot read " + resultPath + ": " + common::statusText(status);
  }
  const int linesPerRow = resultLinesPerRow(layersCount);
  std::string line;
  for (int k = 0; k < linesPerRow; ++k) {
    if (result.readLine(line) != 0) return resultPath + " has no header";
  }
  std::string points;
  std::set<std::pair<double, double>> places;
  int status = 0;
  while ((status = result.readLine(line)) == 0) {
    double number = 0.0, lon = 0.0, lat = 0.0, swe = 0.0;
    if (!tableField(line, 0, number)) {
      return resultPath + " line " + std::to_string(result.lineNumber()) + " is not a result row";
    }
    const bool fits = tableField(line, 1, lon) && tableField(line, 2, lat) &&
                      tableField(line, 3, swe) && std::isfinite(lon) && std::isfinite(lat) &&
                      std::isfinite(swe);
    for (int k = 1; k < linesPerRow; ++k) {
      if (result.readLine(line) != 0) return resultPath + " ends inside a row";
    }
    if (!fits || usable.count(std::llround(number)) == 0) continue;
    // Two values at one place cannot be triangulated.
    if (!places.insert({lon, lat}).second) continue;
    char text[96];
    std::snprintf(text, sizeof text, "%.4f\n%.4f\n%.3f\n", lon, lat, swe);
    points += text;
    ++written;
  }
  if (status != common::kEndOfFile) {
    return "cannot read " + resultPath + ": " + common::statusText(status);
  }
  if (const int failed = common::replaceWholeFile(pointsPath, pointsPath + ".tmp", points);
      failed != 0) {
    return "cannot write " + pointsPath + ": " + common::statusText(failed);
  }
  return "";
}

}  // namespace snowrun
