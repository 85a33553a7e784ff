// The built barucalc over a few terms, then the built baruhist on what it
// wrote: show must agree with the result file, check must pass, and diff of a
// file with itself must be empty.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "common/testing/model_input.h"
#include "common/testing/run_program.h"
#include "common/testing/test_support.h"

#ifndef BARUCALC_PROGRAM
#error "BARUCALC_PROGRAM must name the built model"
#endif
#ifndef BARUHIST_PROGRAM
#error "BARUHIST_PROGRAM must name the built baruhist"
#endif

namespace baruhist {
namespace {

using common::testing::readFile;
using common::testing::writeFile;

using common::testing::Outcome;

// Runs program with args in directory.
Outcome runIn(const std::string& directory, const std::string& program,
              const std::vector<std::string>& args) {
  return common::testing::run(program, args, {.directory = directory});
}

// A model input record in the writer's fixed layout.
std::string record(int id, double depth, double maxT, double averageT, double p24,
                   double srcSwe = -9999, double srcRho = -9999) {
  return common::testing::modelInputLine({.id = id,
                                          .lon = 30.25 + id,
                                          .lat = 55.5 + 2 * id,
                                          .height = 150.0,
                                          .depth = depth,
                                          .maxT = maxT,
                                          .averageT = averageT,
                                          .p24 = p24,
                                          .swe = srcSwe,
                                          .rho = srcRho});
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

TEST(EndToEndTest, ShowAgreesWithTheModelsResultsTermAfterTerm) {
  common::testing::TempDir dir;
  writeFile(dir.file("barucalc.nl"),
            "&BARUCALC POINTSCOUNT = 5, SATELLITEDATACOUNT = 0, SWERHOLAYERSCOUNT = 2,\n"
            " YEAR = 2013, MONTH = 1, DAY = 15, HOUR = 6, FILENAME_HISTORY = 'history.bin',\n"
            " FILENAME_BARUIN = 'baru.in', FILENAME_BARURESULT = 'result.txt',\n"
            " FILENAME_SATELLITEDATA = 'sat.txt' /\n");
  // Stations 1 to 4 go through the kernel (snowfall, settling, cold and wet
  // weather, melt); station 5 takes given values and keeps no profile, so its
  // results are not those of a profile.
  const std::string kTerms[] = {
      record(1, 20, -3, -8, 5) + record(2, 35, 1, -2, 8) + record(3, 0, 2, 1, 0) +
          record(4, 12, -10, -15, 2) + record(5, 40, -1, -3, 0, 50, 300),
      record(1, 26, -6, -11, 4) + record(2, 30, 0, -1, 0) + record(3, 9, 0, -4, 6) +
          record(4, 15, -8, -12, 3) + record(5, 40, -1, -3, 0, 50, 300),
      record(1, 24, 2, -1, 0) + record(2, 33, -2, -6, 3.5) + record(3, 7, 4, 1, 1) +
          record(4, 14, -9, -14, 0) + record(5, 40, -1, -3, 0, 50, 300),
  };
  const std::string tool = BARUHIST_PROGRAM;
  for (std::size_t term = 0; term < std::size(kTerms); ++term) {
    SCOPED_TRACE("term " + std::to_string(term + 1));
    writeFile(dir.file("baru.in"), "header\n" + kTerms[term]);
    const Outcome model = runIn(dir.path(), BARUCALC_PROGRAM, {});
    ASSERT_EQ(model.status, 0) << model.output;

    const Outcome show = runIn(dir.path(), tool, {"show", "history.bin", "--input", "baru.in"});
    ASSERT_EQ(show.status, 0);
    const std::vector<std::string> shown = lines(show.output);
    const std::vector<std::string> results = lines(readFile(dir.file("result.txt")));
    ASSERT_EQ(shown.size(), 6u) << show.output;
    ASSERT_EQ(results.size(), 6u);
    for (std::size_t station = 1; station <= 4; ++station) {
      // Result: id, lon, lat, swe, rho in 50 characters. Show: entry, id, lon,
      // lat, depth, swe, rho in 10 characters each.
      const std::string& row = shown[station];
      EXPECT_EQ(row.substr(10, 30) + row.substr(50, 20), results[station].substr(0, 50))
          << "station " << station;
    }

    const Outcome check = runIn(dir.path(), tool, {"check", "history.bin", "--stations", "5"});
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_EQ(check.output.rfind("history.bin: well formed: 5 entries, ", 0), 0u) << check.output;

    const Outcome diff = runIn(dir.path(), tool, {"diff", "history.bin", "history.bin"});
    EXPECT_EQ(diff.status, 0);
    EXPECT_EQ(diff.output, "");
  }
}

}  // namespace
}  // namespace baruhist
