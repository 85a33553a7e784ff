/*
 * Checks which way sweRhoCalculation() decides for one station, and the depth, profile and totals
 * it leaves. Each case describes a Station; calculate() writes it into the shared globals, runs
 * the calculation and returns its error code, and the test then reads the results from those same
 * globals. The checks must therefore come before the next calculate() call. One table covers the
 * decisions made without the kernel, another the depth passed to it, and the last two tests look
 * at kernel numbers and a failed allocation.
 */
#include "barucalc/sweRhoCalculation.h"

#include <gtest/gtest.h>

#include <optional>

#include "barucalc/mod_commondata.h"
#include "barucalc/mod_settings.h"
#include "common/alloc.h"
#include "common/missing_value.h"
#include "common/mod_errors.h"

namespace barucalc {
namespace {

constexpr double kNa = common::kMissingValue;

// kNone turns satelliteDataExist off; the other two leave it on and differ only in the snow value
// of the record.
enum class Satellite { kNone, kSnow, kNoSnow };

// One station's inputs; defaults give complete weather, no given values.
struct Station {
  // Both must be present for the given values to be taken, so with these defaults a case falls
  // through to the observed depth.
  double srcSwe = kNa, srcRho = kNa;
  double height = 120, maxT = -1, averageT = -3, p24 = 0;
  // Below the 60-degree limit, so a sudden deep cover on bare ground is rejected unless a case
  // sets a higher latitude.
  double lat = 55;
  std::int32_t observed = 0;          // snowDepth on entry
  // One entry per 1-cm cell, top first: the length of this list becomes snowDepthHistory.
  std::vector<double> previous = {};  // densities of the previous profile, mode 1.0 each
  Satellite satellite = Satellite::kNone;
  std::int32_t layers = 4;
};

// Builds the flat layout of the profile arrays, density then mode for each cell: {100, 200} gives
// {100, 1, 200, 1}.
std::vector<double> profileOf(const std::vector<double>& densities) {
  std::vector<double> profile;
  for (double d : densities) profile.insert(profile.end(), {d, 1.0});
  return profile;
}

// Overwrites the globals, so nothing but the Station should differ between cases. snowDepthData is
// not filled here although the calculation needs it empty on entry; that rests on
// resetCommonData().
int calculate(const Station& st) {
  resetCommonData();
  pointsCount = data_count = 1;
  data_stationNumbers = {100};
  data_lon = {30};
  data_lat = {st.lat};
  data_surfaceHeight = {st.height};
  data_snowDepth = {static_cast<double>(st.observed)};
  data_maxDayAirT = {st.maxT};
  data_averageAirT = {st.averageT};
  data_p24Sum = {st.p24};
  data_srcSwe = {st.srcSwe};
  data_srcRho = {st.srcRho};
  // Equal to pointsCount, so the station is judged by its own record and no nearest-point search
  // runs.
  satelliteDataCount = 1;
  satelliteDataExist = st.satellite != Satellite::kNone;
  data_satelliteData = {30, st.lat, st.satellite == Satellite::kSnow ? 1.0 : 0.0};
  sweRhoLayersCount = st.layers;
  // Stale values the calculation must overwrite.
  sweByLayers.assign(static_cast<std::size_t>(std::max(st.layers, 0)), -1.0);
  rhoByLayers.assign(static_cast<std::size_t>(std::max(st.layers, 0)), -1.0);
  swe = rho = -1.0;
  // The calculation reads the observed depth from here, not from data_snowDepth.
  snowDepth = st.observed;
  snowDepthHistory = static_cast<std::int32_t>(st.previous.size());
  snowDepthDataHistory = profileOf(st.previous);
  // No route has this number, so a run that fails to set debug_route is noticed.
  common::debug_route = 99;
  return sweRhoCalculation(1);
}

// The profile is separate from the totals because a carried pack can stay while swe and rho read
// zero.
struct Expected {
  int route;
  std::int32_t depth;
  std::vector<double> profile;  // densities, mode 1.0 each (carried profiles)
  double swe, rho;
  double layerSwe, layerRho;  // the same in every layer
};

// The ways that decide without the kernel.
TEST(SweRhoCalculation, DecisionsWithoutTheKernel) {
  // These three cells sum to 600: carried on, they give 0.01 * 600 = 6 mm, a mean density of 200
  // and 6 / 4 = 1.5 mm in each layer. The {20, 30, 40} pack gives only 0.9 mm, hence its zeros.
  const std::vector<double> three = {100, 200, 300};
  struct Case {
    const char* name;
    Station station;
    Expected expected;
  } const kCases[] = {
      {"given values",
       {.srcSwe = 50, .srcRho = 300, .previous = three},
       {-2, 0, {}, 50, 300, 12.5, 300}},
      {"given values below 1 mm", {.srcSwe = 0.5, .srcRho = 300}, {-2, 0, {}, 0, 0, 0, 0}},
      {"precipitation missing keeps the pack",
       {.p24 = kNa, .observed = 15, .previous = three},
       {-1, 3, three, 0, 0, 0, 0}},
      {"height missing", {.height = kNa, .observed = 15}, {-1, 0, {}, 0, 0, 0, 0}},
      {"negative observed depth keeps the pack",
       {.observed = -9999, .previous = three},
       {-1, 3, three, 0, 0, 0, 0}},
      {"negative observed depth without history", {.observed = -1}, {-1, 0, {}, 0, 0, 0, 0}},
      {"no snow before or now", {}, {0, 0, {}, 0, 0, 0, 0}},
      {"sudden 85 cm at latitude 55", {.observed = 85}, {0, 0, {}, 0, 0, 0, 0}},
      {"sudden 80 cm at latitude 59.5", {.lat = 59.5, .observed = 80}, {0, 0, {}, 0, 0, 0, 0}},
      {"2 cm before, none now",
       {.previous = {150, 250}, .satellite = Satellite::kSnow},
       {0, 0, {}, 0, 0, 0, 0}},
      {"3 cm before, none now, no satellite data",
       {.previous = three},
       {0, 3, three, 6, 200, 1.5, 200}},
      {"3 cm before, satellite shows snow",
       {.previous = three, .satellite = Satellite::kSnow},
       {0, 3, three, 6, 200, 1.5, 200}},
      {"3 cm before, satellite shows none",
       {.previous = three, .satellite = Satellite::kNoSnow},
       {0, 0, {}, 0, 0, 0, 0}},
      {"carried pack under 1 mm stays but reads zero",
       {.previous = {20, 30, 40}},
       {0, 3, {20, 30, 40}, 0, 0, 0, 0}},
      {"no layers", {.srcSwe = 50, .srcRho = 300, .layers = 0}, {-2, 0, {}, 50, 300, 0, 0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(calculate(c.station), 0);
    const Expected& e = c.expected;
    EXPECT_EQ(common::debug_route, e.route);
    EXPECT_EQ(snowDepth, e.depth);
    // Compares modes as well as densities, and demands an empty array where no profile is kept.
    EXPECT_EQ(snowDepthData, profileOf(e.profile));
    EXPECT_DOUBLE_EQ(swe, e.swe);
    EXPECT_DOUBLE_EQ(rho, e.rho);
    // With no layers the loop below makes no pass, so the layer values expected in that case are
    // not compared.
    ASSERT_EQ(sweByLayers.size(), static_cast<std::size_t>(std::max(c.station.layers, 0)));
    for (std::size_t k = 0; k < sweByLayers.size(); ++k) {
      EXPECT_DOUBLE_EQ(sweByLayers[k], e.layerSwe) << k;
      EXPECT_DOUBLE_EQ(rhoByLayers[k], e.layerRho) << k;
    }
  }
}

// Which depth reaches the kernel, and what comes back.
TEST(SweRhoCalculation, KernelRuns) {
  // Ten cells of history put the limit for a believed rise between 80 cm (a rise of 70) and 81 cm
  // (71), where the depth falls back to 10.
  const std::vector<double> ten(10, 250);
  struct Case {
    const char* name;
    Station station;
    int route;
    std::int32_t depth;
  } const kCases[] = {
      {"only the given swe present", {.srcSwe = 50, .observed = 3}, 1, 3},
      {"only the given density present", {.srcRho = 300, .observed = 3}, 1, 3},
      {"sudden 85 cm at latitude 65", {.lat = 65, .observed = 85}, 1, 85},
      {"sudden 79 cm at latitude 10", {.lat = 10, .observed = 79}, 1, 79},
      {"rise of 71 is not believed", {.observed = 81, .previous = ten}, 2, 10},
      {"rise of 70 is snowfall", {.observed = 80, .previous = ten}, 4, 80},
      {"warm snowfall", {.maxT = 3, .averageT = 1, .observed = 12, .previous = ten}, 3, 12},
      {"settling", {.maxT = -1, .averageT = -3, .observed = 9, .previous = ten}, 6, 9},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(calculate(c.station), 0);
    EXPECT_EQ(common::debug_route, c.route);
    EXPECT_EQ(snowDepth, c.depth);
    EXPECT_EQ(snowDepthData.size(), 2u * static_cast<std::size_t>(c.depth));
    // Below 1 mm the results would have been zeroed, so this also shows that the kernel's totals
    // were kept.
    EXPECT_GE(swe, 1.0);
  }
}

TEST(SweRhoCalculation, KernelResultsAndThinCover) {
  // A new 3-cm pack at -3 degrees (no previous snow).
  ASSERT_EQ(calculate({.averageT = -3, .observed = 3}), 0);
  EXPECT_EQ(common::debug_route, 1);
  ASSERT_EQ(snowDepthData.size(), 6u);
  // Even indices hold densities and odd ones modes, so 0, 2 and 4 are the three cells from the top
  // down.
  EXPECT_NEAR(snowDepthData[0], 84.0135, 1e-4);
  EXPECT_NEAR(snowDepthData[2], 111.6239, 1e-4);
  EXPECT_NEAR(snowDepthData[4], 111.9517, 1e-4);
  EXPECT_EQ(snowDepthData[1], 0.0);
  EXPECT_NEAR(swe, 0.01 * (84.0135 + 111.6239 + 111.9517), 1e-5);
  EXPECT_NEAR(sweByLayers[0], 0.840135, 1e-6);  // 3 cells in 4 layers: one cell each
  EXPECT_EQ(sweByLayers[3], 0.0);

  // One fresh cell holds 0.84 mm: the results read zero, the pack stays.
  ASSERT_EQ(calculate({.averageT = -3, .observed = 1}), 0);
  EXPECT_EQ(common::debug_route, 1);
  EXPECT_EQ(snowDepth, 1);
  ASSERT_EQ(snowDepthData.size(), 2u);
  EXPECT_NEAR(snowDepthData[0], 84.0135, 1e-4);
  EXPECT_EQ(swe, 0.0);
  EXPECT_EQ(rho, 0.0);
  EXPECT_EQ(sweByLayers, std::vector<double>(4, 0.0));
  EXPECT_EQ(rhoByLayers, std::vector<double>(4, 0.0));
}

TEST(SweRhoCalculation, ProfileAllocationFailure) {
  // A rise from 3 to 5 cm leads to runKernel(), whose allocation of the new profile must fail
  // before baru() is called.
  common::failingAllocationForTest() = "snowDepthData";
  const int kind = calculate({.observed = 5, .previous = {100, 200, 300}});
  common::failingAllocationForTest() = "";
  EXPECT_EQ(kind, common::kMemoryError);
  EXPECT_EQ(common::errorMsg, "snowDepthData");
}

}  // namespace
}  // namespace barucalc
