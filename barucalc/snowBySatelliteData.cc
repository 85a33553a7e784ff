#include "barucalc/snowBySatelliteData.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "barucalc/mod_commondata.h"
#include "barucalc/mod_settings.h"

namespace barucalc {
namespace {

double cosDegrees(double degrees) { return std::cos(degrees * (std::numbers::pi / 180.0)); }

// The station's plane coordinates are cut to whole metres as 32-bit integers.
// Coordinates beyond that range (only a malformed input gives them) are
// clamped instead of overflowing; NaN stays NaN, so it never wins a search.
double truncatedToInt32(double value) {
  if (std::isnan(value)) return value;
  constexpr double kLow = std::numeric_limits<std::int32_t>::min();
  constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
  if (value <= kLow) return kLow;
  if (value >= kHigh) return kHigh;
  return static_cast<double>(static_cast<std::int32_t>(value));
}

// Index (from 0) of the point nearest to the station, or -1 when none is.
long long nearestPoint(double stationLon, double stationLat) {
  const double stationEast =
      truncatedToInt32((stationLon * kMetresPerDegree) * cosDegrees(stationLat));
  const double stationNorth = truncatedToInt32(stationLat * kMetresPerDegree);
  double best = std::numeric_limits<double>::max();
  long long chosen = -1;
  const long long points =
      static_cast<long long>(data_satelliteData.size()) / kValuesPerSatellitePoint;
  for (long long i = 0; i < points; ++i) {
    double lon = data_satelliteData[static_cast<std::size_t>(kValuesPerSatellitePoint * i)];
    const double lat =
        data_satelliteData[static_cast<std::size_t>(kValuesPerSatellitePoint * i + 1)];
    // Longitude wraps at +-180 degrees: judge a point near the date line by
    // its position on the station's side, not across the globe.
    if (lon - stationLon > 180.0) {
      lon -= 360.0;
    } else if (lon - stationLon < -180.0) {
      lon += 360.0;
    }
    const double east = cosDegrees(lat) * kMetresPerDegree * lon;
    const double north = lat * kMetresPerDegree;
    const double dEast = stationEast - east;
    const double dNorth = stationNorth - north;
    const double distance = std::sqrt(dEast * dEast + dNorth * dNorth);
    if (best > distance) {
      best = distance;
      chosen = i;
    }
  }
  return chosen;
}

}  // namespace

bool snowBySatelliteData(std::int32_t station) {
  if (!satelliteDataExist) return false;
  const std::size_t s = static_cast<std::size_t>(station - 1);
  long long k = -1;
  if (satelliteDataCount == pointsCount) {
    k = station - 1;
  } else {
    k = nearestPoint(data_lon[s], data_lat[s]);
  }
  if (k < 0) return true;
  return data_satelliteData[static_cast<std::size_t>(kValuesPerSatellitePoint * k + 2)] != 0.0;
}

}  // namespace barucalc
