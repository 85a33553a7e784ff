/*
 * Generates the input files of a barucalc run from one seeded random engine, so equal shapes give
 * the same packs and weather again. Each pass of the station loop adds one history entry and one
 * model input line, which keeps the two in step and equal in number to POINTSCOUNT. The files are
 * written after the loop.
 */
#include "tools/faults/barucalc_term.h"

#include <random>
#include <vector>

#include "barucalc/history.h"
#include "common/missing_value.h"
#include "common/testing/model_input.h"
#include "common/testing/test_support.h"

namespace faults {

// The history and input names must match those writeTerm writes; only the result path can be
// chosen. With SATELLITEDATACOUNT at 0, sat.txt is named but not created here.
void writeSettings(const std::string& directory, int stations, int layers,
                   const std::string& resultPath) {
  common::testing::writeFile(
      directory + "/barucalc.nl",
      "&BARUCALC\n POINTSCOUNT = " + std::to_string(stations) +
          ", SATELLITEDATACOUNT = 0, SWERHOLAYERSCOUNT = " + std::to_string(layers) +
          "\n YEAR = 2013, MONTH = 1, DAY = 15, HOUR = 6\n"
          " FILENAME_HISTORY = 'history.bin', FILENAME_BARUIN = 'baru.in'\n"
          " FILENAME_BARURESULT = '" +
          resultPath + "', FILENAME_SATELLITEDATA = 'sat.txt'\n/\n");
}

std::string writeTerm(const std::string& directory, const TermShape& shape,
                      const std::string& resultPath) {
  std::mt19937 random(shape.seed);
  // Draws from the shared engine, so adding, removing or reordering a call changes the values
  // after it for the same seed.
  const auto uniform = [&](double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
  };
  std::string history;
  std::string input =
      "        id       lon       lat    height snowDepth      maxT  averageT    p24Sum    defSwe"
      "    defRho\n";
  for (int station = 1; station <= shape.stations; ++station) {
    // uniform_int_distribution requires minDepth not to exceed maxDepth. A depth of 0 gives an
    // empty profile.
    const int depth = std::uniform_int_distribution<int>(shape.minDepth, shape.maxDepth)(random);
    std::vector<double> profile;
    for (int cell = 0; cell < depth; ++cell) {
      profile.push_back(uniform(100, 450));
      profile.push_back(random() % 2 == 0 ? 1.0 : 0.0);
    }
    barucalc::appendHistoryEntry(history, depth, profile);
    // Deeper, shallower or the same, in cold and in thaw.
    const double newDepth =
        depth + std::uniform_int_distribution<int>(-shape.change, shape.change)(random);
    const double averageT = uniform(-25, 5);
    // Built on averageT so that the maximum is not below the average.
    const double maxT = averageT + uniform(0, 6);
    // An old depth of 5 with a change of -12 gives -7, which is written as 0.
    input += common::testing::modelInputLine({.id = 20000 + station,
                                              .lon = uniform(20, 180),
                                              .lat = uniform(40, 75),
                                              .height = uniform(0, 2000),
                                              .depth = newDepth < 0 ? 0.0 : newDepth,
                                              .maxT = maxT,
                                              .averageT = averageT,
                                              .p24 = uniform(0, 30),
                                              .swe = common::kMissingValue,
                                              .rho = common::kMissingValue});
  }
  writeSettings(directory, shape.stations, shape.layers, resultPath);
  common::testing::writeFile(directory + "/baru.in", input);
  common::testing::writeFile(directory + "/history.bin", history);
  return history;
}

}  // namespace faults
