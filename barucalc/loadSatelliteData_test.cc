/*
 * Checks how the satellite loader sorts files into usable, absent and corrupt, and that only some
 * failures stop the run. A table drives one loop: each case writes its file, or none, sets the
 * settings globals, calls the loader and compares satelliteDataExist, both output streams and the
 * points. A separate test arms an allocation failure, which must come back as an error kind.
 */
#include "barucalc/loadSatelliteData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "barucalc/mod_commondata.h"
#include "barucalc/mod_settings.h"
#include "common/alloc.h"
#include "common/mod_errors.h"
#include "common/testing/test_support.h"

namespace barucalc {
namespace {

using common::testing::ScopedStdout;
using common::testing::TempDir;

constexpr const char* kLoading = ">>> Loading satellite data...\n";
constexpr const char* kWarning = "WARNING: satellite data file is corrupted!\n";

TEST(LoadSatelliteData, OutcomesByFileContent) {
  // An absent or empty file and a corrupt one both leave exist false, but only the corrupt one
  // prints the warning on standard output. With a count of 0 or less a header is enough for exist
  // to be true, with no points. NaN is kept as read, unlike in the station loader.
  struct Case {
    const char* name;
    std::optional<std::string> content;  // nullopt: no file
    std::int32_t count;
    bool exist;
    bool warning;
    std::vector<double> data;  // checked when exist
    bool notFound = false;     // a warning on standard error
  } const kCases[] = {
      {"missing file", std::nullopt, 2, false, false, {}, true},
      {"missing file, no points expected", std::nullopt, 0, false, false, {}},
      {"zero bytes", "", 2, false, false, {}},
      {"header only", "lon lat snow\n", 1, false, true, {}},
      {"count 0 reads only the header", "1 2 3\n", 0, true, false, {}},
      {"negative count", "header\n", -3, true, false, {}},
      {"records over two lines, commas, extras ignored",
       "9 9 9\n10.5, 60\n1.0E+02 7 8\n-12 -0.5 0\nnot read\n",
       2,
       true,
       false,
       {10.5, 60.0, 100.0, -12.0, -0.5, 0.0}},
      {"NaN snow value", "h\n1 2 NaN\n", 1, true, false, {1.0, 2.0, std::nan("")}},
      {"too few records", "h\n1 2 3\n", 2, false, true, {}},
      {"not a number", "h\n1 x 3\n", 1, false, true, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new directory for each case keeps an earlier case's file from standing in for the missing
    // one.
    TempDir dir;
    const std::string path = dir.file("sat.txt");
    if (c.content) common::testing::writeFile(path, *c.content);
    satelliteDataCount = c.count;
    filename_satelliteData = path;
    ScopedStdout out;
    common::testing::ScopedStderr errors;
    ASSERT_EQ(loadSatelliteData(), 0);
    EXPECT_EQ(satelliteDataExist, c.exist);
    EXPECT_EQ(out.text(), std::string(kLoading) + (c.warning ? kWarning : ""));
    EXPECT_EQ(errors.text(), c.notFound ? "barucalc: WARNING: satellite file " + path +
                                              " not found: no satellite data this term\n"
                                        : "");
    // Without exist the array means nothing: a file that is not opened leaves the points of the
    // previous case, and a bad record leaves those read before it.
    if (c.exist) {
      ASSERT_EQ(data_satelliteData.size(), c.data.size());
      for (std::size_t i = 0; i < c.data.size(); ++i) {
        // NaN is unequal even to itself, so EXPECT_EQ could not pass.
        if (std::isnan(c.data[i])) {
          EXPECT_TRUE(std::isnan(data_satelliteData[i]));
        } else {
          EXPECT_EQ(data_satelliteData[i], c.data[i]) << i;
        }
      }
    }
  }
}

TEST(LoadSatelliteData, AllocationFailureIsTheOneFatalCase) {
  TempDir dir;
  // The file is valid and matches the count, so the armed name is the only cause of failure.
  common::testing::writeFile(dir.file("sat.txt"), "h\n1 2 3\n");
  satelliteDataCount = 1;
  filename_satelliteData = dir.file("sat.txt");
  common::failingAllocationForTest() = "data_satelliteData";
  ScopedStdout out;
  const int kind = loadSatelliteData();
  common::failingAllocationForTest() = "";
  EXPECT_EQ(kind, common::kMemoryError);
  EXPECT_EQ(common::errorMsg, "data_satelliteData");
}

}  // namespace
}  // namespace barucalc
