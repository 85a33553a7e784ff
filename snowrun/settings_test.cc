/*
 * Runs loadSettings on small files written to temporary folders and compares the stored fields or
 * the returned message. Two tests cover good files, one for paths and defaults and one for the
 * product keys; the third walks a table of faulty texts and ends with a file that does not exist.
 * A shared text holds the required keys, so a case can add just the key it is about.
 */
#include "snowrun/settings.h"

#include <gtest/gtest.h>

#include "common/testing/test_support.h"

namespace snowrun {
namespace {

constexpr const char* kRequired =
    "  WORKDIR = 'season', FILENAME_STATIONSLONLAT = '../stations.txt',\n"
    "  DBNAME = 'SHOT', DBHOST = '127.0.0.1', DBCODE = 1, SWERHOLAYERSCOUNT = 4,\n";

TEST(Settings, PathsAreTakenFromTheSettingsFilesFolderAndDefaultsFillTheRest) {
  common::testing::TempDir dir;
  common::testing::writeFile(dir.file("snowrun.nl"),
                             std::string("&SNOWRUN\n") + kRequired +
                                 "  FILENAME_SATELLITEDATA = 'sat/YYYYMMDDHH.txt'\n/\n");
  Settings settings;
  ASSERT_EQ(loadSettings(dir.file("snowrun.nl"), settings), "");
  EXPECT_EQ(settings.workDir, dir.path() + "/season");
  // '../stations.txt' must come out with the ".." resolved, so the expected path is the temporary
  // folder without its last component.
  const std::string parent = dir.path().substr(0, dir.path().rfind('/'));
  EXPECT_EQ(settings.stationsFile, parent + "/stations.txt");
  EXPECT_EQ(satelliteFileOf(settings.satellitePattern, *parseTerm("2023022709")),
            dir.path() + "/sat/2023022709.txt");
  // From here on the keys were left out of the file, so these are the defaults of Settings or
  // empty values.
  EXPECT_FALSE(settings.dbPort);
  EXPECT_FALSE(settings.firstTerm);
  EXPECT_EQ(settings.outagePercent, 50);
  EXPECT_EQ(settings.dueDelayMinutes, 60);
  EXPECT_EQ(settings.timeZone, "UTC");
  EXPECT_TRUE(settings.programsDir.empty());
  EXPECT_FALSE(settings.products);
}

// The values are compared as text: the digits must arrive just as the file gives them.
TEST(Settings, ProductKeysGiveTheGridOfTheProducts) {
  common::testing::TempDir dir;
  common::testing::writeFile(dir.file("snowrun.nl"),
                             std::string("&SNOWRUN\n") + kRequired +
                                 "  PRODUCTREGION = '27.9/48.2/49.7/62.3', PRODUCTSPACING = "
                                 "'0.1/0.05', PRODUCTEPS = '0.5'\n/\n");
  Settings settings;
  ASSERT_EQ(loadSettings(dir.file("snowrun.nl"), settings), "");
  ASSERT_TRUE(settings.products);
  EXPECT_EQ(settings.products->region, "27.9/48.2/49.7/62.3");
  EXPECT_EQ(settings.products->spacing, "0.1/0.05");
  EXPECT_EQ(settings.products->eps, "0.5");
}

TEST(Settings, AProblemIsOneLineNamingTheKey) {
  struct Case {
    std::string text;
    const char* says;
  };
  // The first text lacks several required keys, and WORKDIR is named because it is checked first.
  // Hour 01 is not a term hour. In '0.1/0' the first part passes and the zero fails the test for
  // positive numbers. 'nan' is a number to strtod but not a finite one.
  const Case cases[] = {
      {"&SNOWRUN\n  DBNAME = 'SHOT' /\n", "WORKDIR is not set"},
      {std::string("&SNOWRUN\n") + kRequired + "  FIRSTTERM = '2023022701'\n/\n",
       "FIRSTTERM '2023022701' is not a term"},
      {std::string("&SNOWRUN\n") + kRequired + "  OUTAGEFRACTION = 5\n/\n",
       "line 4: unknown key OUTAGEFRACTION"},
      {std::string("&SNOWRUN\n") + kRequired + "  OUTAGEPERCENT = 101\n/\n",
       "OUTAGEPERCENT must lie in 0..100"},
      {std::string("&SNOWRUN\n") + kRequired + "  SNAPSHOTSKEPT = 0\n/\n",
       "SNAPSHOTSKEPT must be at least 1"},
      {std::string("&SNOWRUN\n") + kRequired + "  PRODUCTREGION = '20/45/50/70'\n/\n",
       "PRODUCTREGION, PRODUCTSPACING and PRODUCTEPS go together"},
      {std::string("&SNOWRUN\n") + kRequired +
           "  PRODUCTREGION = '20/45/50', PRODUCTSPACING = '0.1', PRODUCTEPS = '0.5'\n/\n",
       "PRODUCTREGION '20/45/50' is not WEST/EAST/SOUTH/NORTH"},
      {std::string("&SNOWRUN\n") + kRequired +
           "  PRODUCTREGION = '20/45/50/70', PRODUCTSPACING = '-f', PRODUCTEPS = '0.5'\n/\n",
       "PRODUCTSPACING '-f' is not DX or DX/DY"},
      {std::string("&SNOWRUN\n") + kRequired +
           "  PRODUCTREGION = '20/45/50/70', PRODUCTSPACING = '0.1/0', PRODUCTEPS = '0.5'\n/\n",
       "PRODUCTSPACING '0.1/0' is not DX or DX/DY"},
      {std::string("&SNOWRUN\n") + kRequired +
           "  PRODUCTREGION = '20/45/50/70', PRODUCTSPACING = '0.1', PRODUCTEPS = 'nan'\n/\n",
       "PRODUCTEPS 'nan' is not a positive number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    common::testing::TempDir dir;
    common::testing::writeFile(dir.file("snowrun.nl"), c.text);
    Settings settings;
    // Only a part is searched for, since the message begins with the path of a temporary folder.
    // The second call runs only when the check fails, to print the whole message.
    EXPECT_NE(loadSettings(dir.file("snowrun.nl"), settings).find(c.says), std::string::npos)
        << loadSettings(dir.file("snowrun.nl"), settings);
  }
  // A missing settings file is named, and not created.
  common::testing::TempDir dir;
  // The folder is new and empty, so the read has to fail.
  Settings settings;
  EXPECT_NE(loadSettings(dir.file("snowrun.nl"), settings).find(dir.file("snowrun.nl")),
            std::string::npos);
  EXPECT_FALSE(common::testing::fileExists(dir.file("snowrun.nl")));
}

}  // namespace
}  // namespace snowrun
