/*
 * Writes small namelist files into a temporary directory and loads them with that directory as the
 * working one, because the settings path is relative. The captured standard output travels with
 * the returned status, so the cases can compare the echo exactly. The settings and the error
 * values are shared by the whole process, so each case relies on the load to replace what an
 * earlier one left.
 */
#include "barucalc/mod_settings.h"

#include <gtest/gtest.h>

#include "common/mod_errors.h"
#include "common/testing/test_support.h"

namespace barucalc {
namespace {

using common::testing::ScopedChdir;
using common::testing::ScopedStdout;
using common::testing::TempDir;

struct Loaded {
  int kind;
  std::string output;
};

// Both guards live until the return value is built, so the text is taken while the capture is
// still in place, and the working directory matters only for the load.
Loaded loadFrom(const TempDir& dir) {
  ScopedChdir chdir(dir.path());
  ScopedStdout out;
  const int kind = loadSettings();
  return {kind, out.text()};
}

// The input mixes both quote styles, several keys on a line, a blank inside a path and trailing
// blanks inside quotes, which the echo drops. A satellite count of -1 loads and echoes unchanged.
TEST(LoadSettings, EchoesEveryValue) {
  TempDir dir;
  common::testing::writeFile(dir.file("barucalc.nl"), R"(&BARUCALC
  POINTSCOUNT = 5, SATELLITEDATACOUNT = -1, SWERHOLAYERSCOUNT = 12
  YEAR = 2013, MONTH = 1, DAY = 31, HOUR = 6
  FILENAME_HISTORY = '/data/history.bin'
  FILENAME_BARUIN = "in.txt", FILENAME_BARURESULT = 'out dir/result.txt'
  FILENAME_SATELLITEDATA = 'sat.txt   '
/
)");
  const Loaded loaded = loadFrom(dir);
  ASSERT_EQ(loaded.kind, 0);
  EXPECT_EQ(loaded.output,
            ">>> Loading settings...\n"
            "pointsCount = 5\n"
            "satelliteDataCount = -1\n"
            "sweRhoLayersCount = 12\n"
            "year = 2013\n"
            "month = 01\n"
            "day = 31\n"
            "hour = 06\n"
            "filename_history = /data/history.bin\n"
            "filename_baruIn = in.txt\n"
            "filename_baruResult = out dir/result.txt\n"
            "filename_satelliteData = sat.txt\n"
            "\n");
  // The stored path is padded to the full 1024 characters although its text has 17; callers get
  // the short form only through settingPath.
  EXPECT_EQ(filename_history.size(), kPathWidth);
  EXPECT_EQ(settingPath(filename_baruResult), "out dir/result.txt");
}

// Keys in lower case; the rest stays 0 or blank even after an earlier load.
TEST(LoadSettings, UnsetKeysEchoAsZerosAndEmptyPaths) {
  TempDir dir;
  // Both bad values overflow two characters: zero-padded, -1 needs a third one for its sign, and
  // 123 has three digits.
  common::testing::writeFile(dir.file("barucalc.nl"),
                             "&barucalc pointscount=3 month=-1 day=123 /\n");
  const Loaded loaded = loadFrom(dir);
  ASSERT_EQ(loaded.kind, 0);
  EXPECT_EQ(loaded.output,
            ">>> Loading settings...\n"
            "pointsCount = 3\n"
            "satelliteDataCount = 0\n"
            "sweRhoLayersCount = 0\n"
            "year = 0000\n"
            "month = **\n"
            "day = **\n"
            "hour = 00\n"
            "filename_history = \n"
            "filename_baruIn = \n"
            "filename_baruResult = \n"
            "filename_satelliteData = \n"
            "\n");
}

// All cases end as read errors, even the missing file, since it is created empty and then lacks
// the group. The output stops after the first line because the echo is skipped on failure.
TEST(LoadSettings, FailuresNameTheSettingsFile) {
  struct Case {
    const char* name;
    const char* content;  // nullptr: no file
  } const kCases[] = {
      {"missing file (created empty)", nullptr},
      {"group missing", "&OTHER POINTSCOUNT = 1 /\n"},
      {"unknown key", "&BARUCALC POINTS = 1 /\n"},
      {"text for an integer", "&BARUCALC POINTSCOUNT = 'x' /\n"},
      {"no closing slash", "&BARUCALC POINTSCOUNT = 1\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // For the nullptr case nothing is written here, so the existence check at the end of the loop
    // shows that the load itself created the file.
    if (c.content != nullptr) common::testing::writeFile(dir.file("barucalc.nl"), c.content);
    const Loaded loaded = loadFrom(dir);
    EXPECT_EQ(loaded.kind, common::kFileReadError);
    EXPECT_EQ(loaded.output, ">>> Loading settings...\n");
    EXPECT_EQ(common::errorMsg, "./barucalc.nl");
    // Only a nonzero status is required; the test does not fix which status belongs to which case.
    EXPECT_NE(common::errorCode, 0);
    EXPECT_TRUE(common::testing::fileExists(dir.file("barucalc.nl")));
  }
}

// The settings load whatever they hold; a run needs a history and a result path, and a layer
// count from 0 to the most cells a pack can have.
TEST(CheckRunSettings, PathsToWriteAndTheLayerBound) {
  // The trailing blank separates the last path from the key that a case appends.
  const std::string kPaths = "FILENAME_HISTORY = 'h.bin', FILENAME_BARURESULT = 'r.txt' ";
  // The layer cases stand on both sides of each bound: 0 and 10000 pass, -1 and 10001 fail.
  struct Case {
    const char* name;
    std::string content;
    // Held without the "./barucalc.nl: " prefix, which is added when the message is compared.
    std::string problem;  // "" when the run can go on
  } const kCases[] = {
      {"paths set, the most layers, no satellite file", kPaths + "SWERHOLAYERSCOUNT = 10000", ""},
      {"no layers", kPaths + "SWERHOLAYERSCOUNT = 0", ""},
      {"negative layer count", kPaths + "SWERHOLAYERSCOUNT = -1", "SWERHOLAYERSCOUNT is negative"},
      {"negative station count", kPaths + "POINTSCOUNT = -5", "POINTSCOUNT is negative"},
      {"history path left out", "FILENAME_BARURESULT = 'r.txt'", "FILENAME_HISTORY is empty"},
      {"history path of blanks", "FILENAME_HISTORY = '   ', FILENAME_BARURESULT = 'r.txt'",
       "FILENAME_HISTORY is empty"},
      {"result path left out", "FILENAME_HISTORY = 'h.bin'", "FILENAME_BARURESULT is empty"},
      {"one layer too many", kPaths + "SWERHOLAYERSCOUNT = 10001",
       "SWERHOLAYERSCOUNT is above 10000"},
      {"a hundred million layers", kPaths + "SWERHOLAYERSCOUNT = 100000000",
       "SWERHOLAYERSCOUNT is above 10000"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    common::testing::writeFile(dir.file("barucalc.nl"), "&BARUCALC " + c.content + " /\n");
    // The load has to succeed even for the refused values; this shows that the refusal comes from
    // checkRunSettings and not from the namelist reader.
    ASSERT_EQ(loadFrom(dir).kind, 0);
    if (c.problem.empty()) {
      EXPECT_EQ(checkRunSettings(), 0);
    } else {
      EXPECT_EQ(checkRunSettings(), common::kFileReadError);
      EXPECT_EQ(common::errorMsg, "./barucalc.nl: " + c.problem);
      EXPECT_EQ(common::errorCode, common::kBadValue);
    }
  }
}

}  // namespace
}  // namespace barucalc
