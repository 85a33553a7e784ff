/*
 * Builds small input and result tables in fixed columns, runs writeStationPoints on them and
 * checks the points file, the count and the messages. The helpers write rows in the layout the
 * code reads, so a test states only the values that matter to it.
 */
#include "snowrun/station_points.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/testing/test_support.h"

namespace snowrun {
namespace {

using common::testing::readFile;
using common::testing::TempDir;
using common::testing::writeFile;

// Right-aligns each value in ten columns with nothing between them. A longer value is not cut and
// would shift the fields after it.
std::string fields(const std::vector<std::string>& values) {
  std::string line;
  for (const std::string& value : values) {
    char text[32];
    std::snprintf(text, sizeof text, "%10s", value.c_str());
    line += text;
  }
  return line + "\n";
}

// A model input row: number, lon, lat, height, depth, maxT, meanT, p24, defSwe, defRho.
std::string inputRow(const std::string& number, const std::string& height,
                     const std::string& meanT) {
  // Height and mean temperature land in fields 3 and 6, counted from 0, which is where the code
  // looks for them. The other values are filler.
  return fields({number, "30.0000", "60.0000", height, "9.000", "-5.000", meanT, "1.000",
                 "-9999.000", "-9999.000"});
}

// A result row of two layers, or of eleven, which takes a second line.
std::string resultRow(const std::string& number, const std::string& lon, const std::string& lat,
                      const std::string& swe, int layers) {
  std::vector<std::string> row = {number, lon, lat, swe, "200.000"};
  // The first line takes at most ten layers: 5 + 2 * 10 = 25 fields, or 250 characters. The
  // eleventh layer goes to a line of its own.
  for (int k = 0; k < layers && k < 10; ++k) row.insert(row.end(), {"1.000", "100.000"});
  std::string text = fields(row);
  if (layers > 10) text += fields({"1.000", "100.000"});
  return text;
}

TEST(StationPoints, OnlyStationsWithTheTermsWeatherAndAPlaceOfTheirOwnBecomePoints) {
  // Eleven layers make a result row two lines long. The points must be the same as with two
  // layers, which shows that second lines are not taken for stations.
  for (const int layers : {2, 11}) {
    SCOPED_TRACE(layers);
    TempDir dir;
    writeFile(dir.file("input.txt"),
              fields({"id", "lon", "lat", "height", "snowDepth", "maxT", "averageT", "p24Sum",
                      "defSwe", "defRho"}) +
                  inputRow("1", "93.000", "-8.933") + inputRow("2", "-9999.000", "-7.000") +
                  inputRow("3", "120.000", "-9999.000") + inputRow("4", "50.000", "-1.000") +
                  inputRow("5", "50.000", "-1.000") + inputRow("6", "50.000", "-1.000"));
    // With eleven layers the header takes two lines, just as the rows do.
    const std::string header =
        layers > 10 ? fields({"id", "lon", "lat", "swe", "rho"}) + fields({"swe11", "rho11"})
                    : fields({"id", "lon", "lat", "swe", "rho"});
    // Stations 1 and 5 remain. Station 5 has swe 0.000 but also a height and a mean temperature,
    // so its zero is a real value and is kept. It stands before station 6 and therefore gets the
    // place they share.
    writeFile(dir.file("result.txt"),
              header + resultRow("1", "28.6153", "61.3611", "12.113", layers) +
                  resultRow("2", "29.0000", "61.0000", "0.000", layers) +  // no height
                  resultRow("3", "29.5000", "61.5000", "0.000", layers) +  // no mean temperature
                  resultRow("4", "30.0000", "62.0000", "**********", layers) +  // too wide
                  resultRow("5", "31.0000", "60.0000", "0.000", layers) +
                  resultRow("6", "31.0000", "60.0000", "4.000", layers) +  // place taken
                  resultRow("7", "32.0000", "59.0000", "8.000", layers));  // not in the input
    // Starts at a value no count can have, so the check below proves that the call set it.
    int written = -1;
    ASSERT_EQ(writeStationPoints(dir.file("result.txt"), dir.file("input.txt"), layers,
                                 dir.file("points.txt"), written),
              "");
    EXPECT_EQ(written, 2);
    EXPECT_EQ(readFile(dir.file("points.txt")),
              "28.6153\n61.3611\n12.113\n31.0000\n60.0000\n0.000\n");
  }
}

TEST(StationPoints, AMissingOrBrokenFileIsNamed) {
  TempDir dir;
  int written = 0;
  // Both files are missing here. The input is named because it is read first.
  EXPECT_NE(writeStationPoints(dir.file("result.txt"), dir.file("input.txt"), 2,
                               dir.file("points.txt"), written)
                .find("cannot read " + dir.file("input.txt")),
            std::string::npos);
  writeFile(dir.file("input.txt"), "header\nnot a row\n");
  EXPECT_NE(writeStationPoints(dir.file("result.txt"), dir.file("input.txt"), 2,
                               dir.file("points.txt"), written)
                .find("line 2 is not a model input row"),
            std::string::npos);
  EXPECT_FALSE(common::testing::fileExists(dir.file("points.txt")));
}

}  // namespace
}  // namespace snowrun
