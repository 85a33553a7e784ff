/*
 * Checks the counting, the outage rule and the log line on small inputs whose results can be
 * worked out by hand. The table tests write a file into a temporary folder, run the counting
 * function on it and compare the fields of the summary. The outage test fills a TermSummary
 * directly, so it depends on no file.
 */
#include "snowrun/summary.h"

#include <gtest/gtest.h>

#include "common/testing/model_input.h"
#include "common/testing/test_support.h"

namespace snowrun {
namespace {

constexpr double kMissing = -9999.0;

// The four stations differ in what is missing. The first has everything, the second lacks the mean
// temperature, the third lacks the height, and the fourth has neither. That gives 3 with reports,
// 2 with a depth above zero (12 and 3) and 2 with weather.
TEST(Summary, CountsWhatTheStationsReported) {
  common::testing::TempDir dir;
  auto line = [](int id, double height, double depth, double averageT) {
    return common::testing::modelInputLine({.id = id,
                                            .lon = 30.0,
                                            .lat = 55.0,
                                            .height = height,
                                            .depth = depth,
                                            .maxT = 0.0,
                                            .averageT = averageT,
                                            .p24 = 0.0,
                                            .swe = kMissing,
                                            .rho = kMissing});
  };
  common::testing::writeFile(
      dir.file("input.txt"),
      "        id       lon       lat    height snowDepth      maxT  averageT    p24Sum    defSwe"
      "    defRho\n" +
          line(1, 150.0, 12.0, -5.0) + line(2, 150.0, 0.0, kMissing) +
          line(3, kMissing, 3.0, -1.0) +
          // As the loader writes a station without a single report.
          line(4, kMissing, 0.0, kMissing));
  TermSummary summary;
  // An assertion rather than an expectation, because the counters say nothing about the whole
  // table once a problem is returned.
  ASSERT_EQ(countModelInput(dir.file("input.txt"), summary), "");
  EXPECT_EQ(summary.stations, 4);
  EXPECT_EQ(summary.withReports, 3);
  EXPECT_EQ(summary.withDepth, 2);
  EXPECT_EQ(summary.withWeather, 2);
}

TEST(Summary, TermsReadAreTheNineLessThoseNamedAsNotRead) {
  EXPECT_EQ(termsReadFromLog(">>> db2baru completed successfully!\n"), 9);
  EXPECT_EQ(termsReadFromLog("WARNING: term 2023-02-26 21 not read, code = 3\n"
                             "WARNING: term 2023-02-27 00 not read, code = 3\n"),
            7);
}

TEST(Summary, AnOutageIsFewerStationsWithReportsThanTheShareOrNoTermRead) {
  struct Case {
    int stations, withReports, termsRead, percent;
    bool outage;
  };
  // The pairs sit on either side of the threshold. For 2 of 3 stations the left side is 200, below
  // 3 * 67 = 201 but not below 3 * 66 = 198. A share of 0 percent can never be undercut, so 0 of
  // 12 passes while terms were read.
  for (const Case& c :
       {Case{240, 120, 9, 50, false}, Case{240, 119, 9, 50, true}, Case{240, 240, 0, 50, true},
        Case{3, 2, 1, 67, true}, Case{3, 2, 1, 66, false}, Case{12, 0, 9, 0, false}}) {
    SCOPED_TRACE(std::to_string(c.withReports) + " of " + std::to_string(c.stations));
    TermSummary summary;
    summary.stations = c.stations;
    summary.withReports = c.withReports;
    summary.termsRead = c.termsRead;
    EXPECT_EQ(isOutage(summary, c.percent), c.outage);
  }
}

TEST(Summary, ReadsTheSweOfEveryStationAlsoWithLayersOnLinesOfTheirOwn) {
  common::testing::TempDir dir;
  // Twelve layers: the header and every row take two lines.
  std::string header(10 * 5 + 20 * 10, 'h');
  // Two layers are left for the second line, at 20 characters a layer. The letters are no number,
  // so a second line wrongly handed over as a row would fail to parse and show up as a problem.
  std::string tail(20 * 2, 't');
  // The first three fields fill 30 characters, so swe must be exactly ten wide to land in field 3,
  // where countResults looks for it.
  auto row = [&](const char* swe) {
    return std::string("         1   30.0000   55.0000") + swe + "   250.000" +
           std::string(200, ' ') + "\n" + tail + "\n";
  };
  common::testing::writeFile(
      dir.file("result.txt"),
      header + "\n" + tail + "\n" + row("    12.500") + row("     0.000") + row("     3.500"));
  TermSummary summary;
  ASSERT_EQ(countResults(dir.file("result.txt"), 12, summary), "");
  EXPECT_EQ(summary.withSnow, 2);
  EXPECT_DOUBLE_EQ(summary.meanSwe, 16.0 / 3);
  EXPECT_NE(summaryLine(summary).find("with snow 2, mean swe 5.333 mm"), std::string::npos);
}

}  // namespace
}  // namespace snowrun
