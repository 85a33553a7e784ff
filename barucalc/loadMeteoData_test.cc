/*
 * Runs the station loader on small files and checks the global arrays, the printed line and the
 * error state it leaves. Most tests go through the fixture's load, which writes the file, sets the
 * count and path in the settings globals, and captures standard output. The same two stations
 * serve as the expected result for several spellings of the input, so expectTwoStations holds the
 * values once. The last test reads a real fixture file and compares it field by field with its own
 * text.
 */
#include "barucalc/loadMeteoData.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "barucalc/mod_commondata.h"
#include "barucalc/mod_settings.h"
#include "common/alloc.h"
#include "common/missing_value.h"
#include "common/mod_errors.h"
#include "common/testing/test_support.h"

namespace barucalc {
namespace {

using common::testing::ScopedStdout;
using common::testing::TempDir;

// The layout the loader writes: ten right-aligned fields of 10 characters.
constexpr const char* kHeader =
    "        id       lon       lat    height snowDepth      maxT  averageT    p24Sum    defSwe"
    "    defRho\n";
// Each record is 100 characters and a line break. The widest values here, such as -179.9000 and
// -9999.000, take 9 of their 10 columns, so a blank still separates neighbouring fields.
constexpr const char* kTwoStations =
    "     26063   30.3000   59.9700     4.000    12.000    -1.500    -3.250     2.400 -9999.000"
    " -9999.000\n"
    "      1234 -179.9000  -12.5000 -9999.000     0.000     5.000     1.000     0.000    50.000"
    "   300.000\n";

class LoadMeteoDataTest : public ::testing::Test {
 protected:
  int load(const std::string& content, std::int32_t count) {
    common::testing::writeFile(path_, content);
    pointsCount = count;
    // The blanks must be dropped before the file is opened: it exists only under path_, and the
    // failure tests compare errorMsg with path_ itself.
    filename_baruIn = path_ + "   ";
    ScopedStdout out;
    const int kind = loadMeteoData();
    output_ = out.text();
    return kind;
  }

  // Exact comparison of doubles works here because the literals and the file text denote the same
  // decimals, and both are converted to the nearest double. The -9999 values are expected to come
  // through as plain numbers.
  void expectTwoStations() {
    EXPECT_EQ(data_count, 2);
    EXPECT_EQ(data_stationNumbers, (std::vector<std::int32_t>{26063, 1234}));
    EXPECT_EQ(data_lon, (std::vector<double>{30.3, -179.9}));
    EXPECT_EQ(data_lat, (std::vector<double>{59.97, -12.5}));
    EXPECT_EQ(data_surfaceHeight, (std::vector<double>{4.0, -9999.0}));
    EXPECT_EQ(data_snowDepth, (std::vector<double>{12.0, 0.0}));
    EXPECT_EQ(data_maxDayAirT, (std::vector<double>{-1.5, 5.0}));
    EXPECT_EQ(data_averageAirT, (std::vector<double>{-3.25, 1.0}));
    EXPECT_EQ(data_p24Sum, (std::vector<double>{2.4, 0.0}));
    EXPECT_EQ(data_srcSwe, (std::vector<double>{-9999.0, 50.0}));
    EXPECT_EQ(data_srcRho, (std::vector<double>{-9999.0, 300.0}));
  }

  // dir_ must stay declared before path_, whose initializer uses it; members are initialized in
  // order of declaration.
  TempDir dir_;
  std::string path_ = dir_.file("baru.in");
  std::string output_;
};

TEST_F(LoadMeteoDataTest, ReadsTheWrittenLayout) {
  ASSERT_EQ(load(std::string(kHeader) + kTwoStations, 2), 0);
  EXPECT_EQ(output_, ">>> Loading meteo data...\n");
  expectTwoStations();
}

TEST_F(LoadMeteoDataTest, FreeFormVariantsReadTheSame) {
  // A record goes on over line breaks, blank lines included, until its ten values are found; what
  // is left on its last line (77 88) is dropped. 5.0D1 is 50 with a D exponent. The unreadable
  // third record does no harm because the count is 2.
  struct Case {
    const char* name;
    std::string body;
  } const kCases[] = {
      {"commas",
       "26063,30.3,59.97, 4,12 ,-1.5,-3.25,2.4,-9999,-9999\n"
       "1234,-179.9,-12.5,-9999,0,5,1,0,50,300\n"},
      {"records over two lines, extra numbers ignored",
       "26063 30.3 59.97 4\n12 -1.5 -3.25 2.4 -9999 -9999 77 88\n"
       "1234 -1.799E+02 -12.5 -9999\n\n0 5 1 0 5.0D1 3e2\n"},
      {"more records than needed, last one unreadable",
       std::string(kTwoStations) + "   5 not numbers at all\n"},
      {"no line break at the end",
       "26063 30.3 59.97 4 12 -1.5 -3.25 2.4 -9999 -9999\n1234 -179.9 -12.5 -9999 0 5 1 0 50 300"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The numbers in this header would shift all values if the line were parsed instead of
    // skipped.
    ASSERT_EQ(load("any header 1 2 3\n" + c.body, 2), 0);
    expectTwoStations();
  }
}

TEST_F(LoadMeteoDataTest, NoStationsNeedOnlyTheHeader) {
  ASSERT_EQ(load("header\n", 0), 0);
  EXPECT_TRUE(data_lon.empty());
  // data_count keeps the negative number as given, while the arrays get room for 0 stations and
  // the read loop does not run.
  ASSERT_EQ(load("header\n", -4), 0);
  EXPECT_EQ(data_count, -4);
  EXPECT_TRUE(data_stationNumbers.empty());
}

// NaN or Infinity is no measurement: read as missing, it cannot reach the kernel and through it
// every later term's history.
TEST_F(LoadMeteoDataTest, NonFiniteValuesAreReadAsMissing) {
  // 5e999 and -1e999 are beyond the range of a double and count as infinities. The finite 12 among
  // them shows that only the bad values are replaced, not the whole record.
  ASSERT_EQ(load("h\n7 NaN Inf -Infinity 12 nan -inf +INF 5e999 -1e999\n", 1), 0);
  EXPECT_EQ(data_stationNumbers, (std::vector<std::int32_t>{7}));
  for (const std::vector<double>* column :
       {&data_lon, &data_lat, &data_surfaceHeight, &data_maxDayAirT, &data_averageAirT,
        &data_p24Sum, &data_srcSwe, &data_srcRho}) {
    EXPECT_EQ(*column, (std::vector<double>{common::kMissingValue}));
  }
  EXPECT_EQ(data_snowDepth, (std::vector<double>{12.0}));
}

// The count comes from the settings; memory is taken only for what the file can hold, so a huge
// count ends in the read error at the end of the file, not in exhausted memory.
TEST_F(LoadMeteoDataTest, ACountFarBeyondTheFileCostsNoMemory) {
  // The two records leave 202 bytes after the header, so the loader makes room for 202 / 20 + 1 =
  // 11 stations instead of 2000000. The two good records are already in the arrays when the third
  // read fails.
  EXPECT_EQ(load(std::string(kHeader) + kTwoStations, 2'000'000), common::kFileReadError);
  EXPECT_EQ(common::errorCode, common::kEndOfFile);
  EXPECT_LE(data_lon.capacity(), 16u);
  EXPECT_EQ(data_lon.size(), 2u);
}

TEST_F(LoadMeteoDataTest, ReadFailuresNameThePath) {
  // The header is required even for a count of 0, so zero bytes fail. 1234567890 fits a 32-bit
  // integer, so the last case fails for want of a separator, not for its size.
  struct Case {
    const char* name;
    std::string content;
    std::int32_t count;
  } const kCases[] = {
      {"zero bytes", "", 0},
      {"fewer records", std::string(kHeader) + kTwoStations, 3},
      {"record cut short", "h\n1 2 3 4 5 6 7 8 9\n", 1},
      {"decimal point in the station number", "h\n1. 2 3 4 5 6 7 8 9 10\n", 1},
      {"not a number", "h\n1 2 3 4 x 6 7 8 9 10\n", 1},
      {"empty value between commas", "h\n1,2,,4,5,6,7,8,9,10\n", 1},
      {"ten-digit number runs into the next field",
       "h\n1234567890-179.9000   10.0000     4.000    12.000    -1.500    -3.250     2.400"
       " -9999.000 -9999.000\n",
       1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(load(c.content, c.count), common::kFileReadError);
    EXPECT_EQ(common::errorMsg, path_);
    EXPECT_NE(common::errorCode, 0);
  }
}

TEST_F(LoadMeteoDataTest, OpenAndAllocationFailures) {
  // The loader is called directly here, because load would create the file that has to be missing.
  pointsCount = 1;
  filename_baruIn = dir_.file("missing");
  {
    ScopedStdout out;
    EXPECT_EQ(loadMeteoData(), common::kFileOpenError);
  }
  EXPECT_EQ(common::errorInfoLine(common::kFileOpenError),
            "File open error. Msg: " + dir_.file("missing") + " Code = " + std::to_string(ENOENT));

  // By the time data_p24Sum fails, the station numbers and six other arrays have been allocated,
  // so errorMsg must name the array that failed and not the first one. The armed name is global
  // and is cleared before the checks, so that it cannot reach later tests.
  common::failingAllocationForTest() = "data_p24Sum";
  const int kind = load(std::string(kHeader) + kTwoStations, 2);
  common::failingAllocationForTest() = "";
  EXPECT_EQ(kind, common::kMemoryError);
  EXPECT_EQ(common::errorMsg, "data_p24Sum");
}

// The file the loader writes (its end-to-end fixture) reads back without loss:
// every field holds exactly the decimal value printed in its 10 columns.
TEST_F(LoadMeteoDataTest, ReadsTheLoadersFileWithoutLoss) {
  const std::string text = common::testing::readFile(LOADER_MODEL_INPUT);
  std::vector<std::string> records;
  // Starting behind the first line break leaves the header out, so records.size() is the station
  // count passed to load.
  for (std::size_t start = text.find('\n') + 1; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    records.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  ASSERT_GE(records.size(), 3u);
  ASSERT_EQ(load(text, static_cast<std::int32_t>(records.size())), common::kNoError);
  const std::vector<double>* columns[] = {&data_lon,       &data_lat,        &data_surfaceHeight,
                                          &data_snowDepth, &data_maxDayAirT, &data_averageAirT,
                                          &data_p24Sum,    &data_srcSwe,     &data_srcRho};
  for (std::size_t r = 0; r < records.size(); ++r) {
    SCOPED_TRACE(records[r]);
    // Ten fields of 10 columns; this must hold before the record is cut at fixed offsets.
    ASSERT_EQ(records[r].size(), 100u);
    EXPECT_EQ(data_stationNumbers[r], std::stoi(records[r].substr(0, 10)));
    // Field 0 is the station number, so column f is at offset 10 * (f + 1): lon at 10, the last
    // value at 90. The order of columns must follow the file.
    for (std::size_t f = 0; f < 9; ++f) {
      EXPECT_EQ((*columns[f])[r],
                std::strtod(records[r].substr(10 * (f + 1), 10).c_str(), nullptr));
    }
  }
}

}  // namespace
}  // namespace barucalc
