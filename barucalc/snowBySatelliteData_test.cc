#include "barucalc/snowBySatelliteData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "barucalc/mod_commondata.h"
#include "barucalc/mod_settings.h"

namespace barucalc {
namespace {

struct Point {
  double lon, lat, snow;
};

// One station at (lon, lat); the points in file order.
bool answer(double lon, double lat, std::vector<Point> points, std::int32_t stations = 1) {
  pointsCount = stations;
  data_count = stations;
  data_lon.assign(static_cast<std::size_t>(stations), lon);
  data_lat.assign(static_cast<std::size_t>(stations), lat);
  satelliteDataCount = static_cast<std::int32_t>(points.size());
  data_satelliteData.clear();
  for (const Point& p : points)
    data_satelliteData.insert(data_satelliteData.end(), {p.lon, p.lat, p.snow});
  satelliteDataExist = true;
  return snowBySatelliteData(1);
}

TEST(SnowBySatelliteData, NoSatelliteDataMeansNoSnow) {
  answer(10, 60, {{10, 60, 5}, {11, 60, 5}});
  satelliteDataExist = false;
  EXPECT_FALSE(snowBySatelliteData(1));
}

TEST(SnowBySatelliteData, EqualCountsJudgeStationByItsOwnRecord) {
  // Record 2 lies on the far side of the globe, record 1 on the station.
  answer(30, 60, {{30, 60, 1}, {-150, -60, 0}}, 2);
  EXPECT_TRUE(snowBySatelliteData(1));
  EXPECT_FALSE(snowBySatelliteData(2));
}

TEST(SnowBySatelliteData, NearestPointDecides) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Station (0, 0.0001) maps to north 11.112 m, cut to 11: a point at the
  // station's exact position is 0.112 m away, one at 11 m north is closer.
  const double atEleven = 11.0 / kMetresPerDegree;
  struct Case {
    const char* name;
    double lon, lat;
    std::vector<Point> points;
    bool expected;
  } const kCases[] = {
      {"nearest of three", 20, 50, {{25, 50, 0}, {20.1, 50, 3}, {10, 50, 0}}, true},
      {"tie: earlier record wins (no snow)", 0, 0, {{0, 0.001, 0}, {0, -0.001, 5}}, false},
      {"tie: earlier record wins (snow)", 0, 0, {{0, -0.001, 5}, {0, 0.001, 0}}, true},
      {"truncated station beats the exact position",
       0,
       0.0001,
       {{0, 0.0001, 0}, {0, atEleven, 2}},
       true},
      {"exact position chosen when nothing is closer",
       0,
       0.0001,
       {{0, 0.0001, 0}, {0, 0.0002, 2}},
       false},
      {"east of the date line", 179.9, 0, {{179.0, 0, 0}, {-179.95, 0, 7}}, true},
      {"west of the date line", -179.9, 10, {{-179.0, 10, 0}, {179.95, 10, 7}}, true},
      {"date line does not disturb the ordinary case",
       179.9,
       0,
       {{179.85, 0, 0}, {-179.0, 0, 7}},
       false},
      {"NaN distance never wins", 5, 5, {{5, nan, 0}, {6, 5, 4}}, true},
      {"no candidate: no points", 5, 5, {}, true},
      {"no candidate: every distance NaN", 5, 5, {{nan, 5, 0}, {5, nan, 0}}, true},
      {"negative zero is no snow", 5, 5, {{5, 5, -0.0}, {50, 50, 1}}, false},
      {"negative value is snow", 5, 5, {{5, 5, -1.0}, {50, 50, 0}}, true},
      {"NaN value is snow", 5, 5, {{5, 5, nan}, {50, 50, 0}}, true},
      {"malformed station coordinates", 1e300, 5, {{5, 5, 0}, {6, 5, 1}}, true},
  };
  // One station and never one point, so the counts always differ.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(answer(c.lon, c.lat, c.points), c.expected);
  }
}

}  // namespace
}  // namespace barucalc
