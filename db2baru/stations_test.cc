/*
 * Runs loadStations on small files written to a temporary directory and compares the arrays, the
 * progress line and the error state it leaves behind. Standard output is captured for each load,
 * which keeps the progress line out of the test's own output. A failure is checked through its
 * returned kind and through common::errorMsg, which the next failing load overwrites.
 */
#include "db2baru/stations.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "common/alloc.h"
#include "common/mod_errors.h"
#include "common/testing/test_support.h"

namespace db2baru {
namespace {

using common::testing::ScopedStdout;
using common::testing::TempDir;
using common::testing::writeFile;

TEST(LoadStations, ReadsNumberLatitudeLongitude) {
  TempDir dir;
  const std::string path = dir.file("stations.txt");
  // The third station spans two lines, as a record goes on to the next line until it has its three
  // values. With a count of 3 the line of 99999 is never reached.
  writeFile(path,
            "number lat lon\n"
            "27612 55.75 37.62 extra words are ignored\n"
            "26063, 59.97, 30.30\n"
            "28440\n"
            "  56.8 60.6\n"
            "99999 0 0\n");
  StationData stations;
  ScopedStdout out;
  ASSERT_EQ(loadStations(path, 3, stations), common::kNoError);
  EXPECT_EQ(out.text(), ">>> Loading stations data...\n");
  EXPECT_EQ(stations.data_stationNumbers, (std::vector<std::int32_t>{27612, 26063, 28440}));
  // The file gives latitude before longitude, while the loader fills data_lon first; the distinct
  // values would show a swap.
  EXPECT_EQ(stations.data_lat, (std::vector<double>{55.75, 59.97, 56.8}));
  EXPECT_EQ(stations.data_lon, (std::vector<double>{37.62, 30.30, 60.6}));
  EXPECT_EQ(stations.data_p24Sum.size(), 3u);
  EXPECT_EQ(stations.data_surfaceHeight.size(), 3u);

  // Loading again into the same StationData replaces its three stations instead of adding to them.
  ASSERT_EQ(loadStations(path, 0, stations), common::kNoError);
  EXPECT_EQ(stations.size(), 0u);
}

TEST(LoadStations, FailuresNameThePath) {
  TempDir dir;
  const struct {
    const char* name;
    const char* content;  // nullptr: no file
    std::int32_t count;
    int kind;
  } kCases[] = {
      {"no file", nullptr, 2, common::kFileOpenError},
      {"empty file", "", 2, common::kFileReadError},
      {"no header, no stations wanted", "", 0, common::kFileReadError},
      {"fewer stations than the count", "header\n27612 55.75 37.62\n26063 59.97\n", 2,
       common::kFileReadError},
      {"a huge count", "header\n27612 55.75 37.62\n", 2000000000, common::kFileReadError},
      {"station number with a decimal point", "header\n27612.0 55.75 37.62\n", 1,
       common::kFileReadError},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file("stations.txt");
    // The cases share one path, so a case without content must not find the file of the case
    // before.
    std::remove(path.c_str());
    if (c.content != nullptr) writeFile(path, c.content);
    StationData stations;
    ScopedStdout out;
    EXPECT_EQ(loadStations(path, c.count, stations), c.kind);
    EXPECT_EQ(common::errorMsg, path);
    EXPECT_NE(common::errorCode, 0);
  }
}

TEST(LoadStations, AllocationFailureNamesTheArray) {
  TempDir dir;
  const std::string path = dir.file("stations.txt");
  writeFile(path, "header\n27612 55.75 37.62\n");
  // The first two arrays are allocated before the stations are read, data_p24Sum last of all after
  // them.
  for (const char* name : {"data_stationNumbers", "data_lat", "data_p24Sum"}) {
    SCOPED_TRACE(name);
    common::failingAllocationForTest() = name;
    StationData stations;
    ScopedStdout out;
    EXPECT_EQ(loadStations(path, 1, stations), common::kMemoryError);
    // Cleared at once, so that a later allocation under this name does not fail too.
    common::failingAllocationForTest() = {};
    EXPECT_EQ(common::errorMsg, name);
  }
}

}  // namespace
}  // namespace db2baru
