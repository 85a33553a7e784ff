/*
 * Runs loadSettings on small namelist files in temporary directories and checks its return value,
 * its printed text, the global settings and the error globals. Most tests go through loadFrom,
 * which gives back the kind and the captured output; the settings themselves are read from the
 * globals afterwards. Because those globals outlive each call, successive loads in one test also
 * show that nothing carries over. The last test sets up its own directory, since it looks at the
 * file after the load.
 */
#include "db2baru/mod_settings.h"

#include <gtest/gtest.h>

#include "common/mod_errors.h"
#include "common/testing/test_support.h"

namespace db2baru {
namespace {

using common::testing::readFile;
using common::testing::ScopedChdir;
using common::testing::ScopedStdout;
using common::testing::TempDir;
using common::testing::writeFile;

// What one load returned and printed; the settings it read are left in the globals.
struct Loaded {
  int kind;
  std::string out;
};

// The settings path is relative, so the load must run inside the temporary directory. Declared
// after dir, inDir is destroyed before it, which restores the working directory before the
// temporary one goes. A null settingsText writes no file at all, unlike an empty text.
Loaded loadFrom(const char* settingsText) {
  TempDir dir;
  ScopedChdir inDir(dir.path());
  if (settingsText != nullptr) writeFile("db2baru.nl", settingsText);
  ScopedStdout out;
  const int kind = loadSettings();
  return {kind, out.text()};
}

// Shared by the first two cases, which give the same values in different key order and letter
// case. Port, time limit and print level are not set there, so they have no lines here.
constexpr const char* kEcho =
    ">>> Loading settings...\n"
    "year = 2013\n"
    "month = 01\n"
    "day = 15\n"
    "hour = 06\n"
    "stationsCount = 3\n"
    "dBName = SHOT\n"
    "dBHost = 127.0.0.1\n"
    "dBCode = 5\n"
    "filename_stationsLonLat = stations.txt\n"
    "filename_baruIn = baru.in\n"
    "\n";

// Compares the whole output, so an extra, absent or reordered line fails too. The full-width case
// uses a name of 4 characters and a host of exactly 15, the longest that are accepted.
TEST(LoadSettings, EchoesEveryValue) {
  const struct {
    const char* name;
    const char* text;
    const char* echo;
  } kCases[] = {
      {"upper case",
       "&DB2BARU YEAR=2013, MONTH=1, DAY=15, HOUR=6, STATIONSCOUNT=3, DBNAME='SHOT',\n"
       " DBHOST='127.0.0.1', DBCODE=5, FILENAME_STATIONSLONLAT='stations.txt',\n"
       " FILENAME_BARUIN='baru.in' /\n",
       kEcho},
      {"lower case, other order",
       "&db2baru filename_baruin='baru.in' dbcode=5 dbhost='127.0.0.1' dbname='SHOT'\n"
       " stationscount=3 hour=6 day=15 month=1 year=2013\n"
       " filename_stationslonlat='stations.txt' /\n",
       kEcho},
      {"only some keys", "&DB2BARU STATIONSCOUNT=-2 /",
       ">>> Loading settings...\nyear = 0000\nmonth = 00\nday = 00\nhour = 00\n"
       "stationsCount = -2\ndBName = \ndBHost = \ndBCode = 0\n"
       "filename_stationsLonLat = \nfilename_baruIn = \n\n"},
      {"texts of their full widths, numbers beyond their digits",
       "&DB2BARU DBNAME='SYNO', DBHOST='observations.ex', YEAR=12345, HOUR=-1 /",
       ">>> Loading settings...\nyear = ****\nmonth = 00\nday = 00\nhour = **\n"
       "stationsCount = 0\ndBName = SYNO\ndBHost = observations.ex\ndBCode = 0\n"
       "filename_stationsLonLat = \nfilename_baruIn = \n\n"},
      {"a port is shown when set", "&DB2BARU DBHOST='127.0.0.1', DBPORT=4711 /",
       ">>> Loading settings...\nyear = 0000\nmonth = 00\nday = 00\nhour = 00\n"
       "stationsCount = 0\ndBName = \ndBHost = 127.0.0.1\ndBPort = 4711\ndBCode = 0\n"
       "filename_stationsLonLat = \nfilename_baruIn = \n\n"},
      {"a time limit is shown when set", "&DB2BARU DBTIMELIMIT=600 /",
       ">>> Loading settings...\nyear = 0000\nmonth = 00\nday = 00\nhour = 00\n"
       "stationsCount = 0\ndBName = \ndBHost = \ndBCode = 0\ndBTimeLimit = 600\n"
       "filename_stationsLonLat = \nfilename_baruIn = \n\n"},
      {"a print level is shown when set", "&DB2BARU DBTIMELIMIT=600, DBPRINTLEVEL=10 /",
       ">>> Loading settings...\nyear = 0000\nmonth = 00\nday = 00\nhour = 00\n"
       "stationsCount = 0\ndBName = \ndBHost = \ndBCode = 0\ndBTimeLimit = 600\n"
       "dBPrintLevel = 10\nfilename_stationsLonLat = \nfilename_baruIn = \n\n"},
      {"a port of 0 is not shown", "&DB2BARU DBPORT=0 /",
       ">>> Loading settings...\nyear = 0000\nmonth = 00\nday = 00\nhour = 00\n"
       "stationsCount = 0\ndBName = \ndBHost = \ndBCode = 0\n"
       "filename_stationsLonLat = \nfilename_baruIn = \n\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const Loaded loaded = loadFrom(c.text);
    EXPECT_EQ(loaded.kind, common::kNoError);
    EXPECT_EQ(loaded.out, c.echo);
  }
}

TEST(LoadSettings, KeepsFixedWidthTexts) {
  const Loaded loaded = loadFrom("&DB2BARU DBNAME='AB', DBPORT=4711, DBHOST='localhost' /");
  ASSERT_EQ(loaded.kind, common::kNoError);
  // The client takes the name and the host at their fixed widths.
  EXPECT_EQ(dBName, "AB  ");
  // Nine characters and six blanks make up the width of 15.
  EXPECT_EQ(dBHost, "localhost      ");
  EXPECT_EQ(dBPort, 4711);
  EXPECT_EQ(dBPrintLevel, 0);
  // Blanks beyond the width are only padding.
  ASSERT_EQ(loadFrom("&DB2BARU DBNAME='SHOT    ', DBPRINTLEVEL=3 /").kind, common::kNoError);
  EXPECT_EQ(dBName, "SHOT");
  EXPECT_EQ(dBPrintLevel, 3);
  // A second load starts from nothing again.
  ASSERT_EQ(loadFrom("&DB2BARU /").kind, common::kNoError);
  EXPECT_EQ(dBPort, 0);
  // The load just before set this to 3, so 0 here proves the reset; an empty group is a valid file
  // and assigns nothing.
  EXPECT_EQ(dBPrintLevel, 0);
  EXPECT_EQ(dBName, "    ");
}

TEST(LoadSettings, UnreadableSettingsAreKind3) {
  const struct {
    const char* name;
    const char* text;         // nullptr: no file
    const char* detail = "";  // for standard error, when checked
  } kCases[] = {
      {"no file", nullptr},
      {"other group only", "&BARUCALC POINTSCOUNT=1 /"},
      {"unknown key", "&DB2BARU YEAR=2013, PORT=1 /"},
      {"text for a number", "&DB2BARU HOUR='6' /"},
      {"no closing slash", "&DB2BARU YEAR=2013"},
      // Cut to SNOW, the name would open another database.
      {"a name longer than its 4 characters", "&DB2BARU YEAR=2013,\n DBNAME='SNOWDB' /",
       "./db2baru.nl line 2: DBNAME value 'SNOWDB' is longer than its 4 characters"},
      {"a host longer than its 15 characters", "&DB2BARU DBHOST='observations.example' /",
       "./db2baru.nl line 1: DBHOST value 'observations.example' is longer than its 15 "
       "characters"},
      {"a negative print level", "&DB2BARU DBPRINTLEVEL=-1 /",
       "./db2baru.nl: DBPRINTLEVEL = -1 is negative"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const Loaded loaded = loadFrom(c.text);
    EXPECT_EQ(loaded.kind, common::kFileReadError);
    // Just the heading: even the negative print level, found after the file was read in full, is
    // refused before the echo.
    EXPECT_EQ(loaded.out, ">>> Loading settings...\n");
    EXPECT_EQ(common::errorMsg, "./db2baru.nl");
    EXPECT_NE(common::errorCode, 0);
    // Cases without a detail text only need a nonzero code; those with one must also give
    // kBadValue and the exact wording.
    if (*c.detail != '\0') {
      EXPECT_EQ(common::errorCode, common::kBadValue);
      EXPECT_EQ(common::errorDetail, c.detail);
    }
  }
}

// Loading without a settings file leaves an empty one behind and fails as a read error, not an
// open error. loadFrom cannot serve here, because its directory is gone by the time it returns.
TEST(LoadSettings, MissingFileIsLeftEmpty) {
  TempDir dir;
  ScopedChdir inDir(dir.path());
  ScopedStdout out;
  EXPECT_EQ(loadSettings(), common::kFileReadError);
  EXPECT_EQ(readFile("db2baru.nl"), "");
  EXPECT_TRUE(common::testing::fileExists("db2baru.nl"));
}

}  // namespace
}  // namespace db2baru
