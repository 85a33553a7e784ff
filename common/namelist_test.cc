#include "common/namelist.h"

#include <gtest/gtest.h>

#include "common/mod_errors.h"
#include "common/testing/test_support.h"

namespace common {
namespace {

struct Settings {
  std::int32_t count = 0;
  std::int32_t year = 0;
  std::string path;
  std::string host;

  std::vector<NamelistItem> items() {
    return {NamelistItem::integerItem("POINTSCOUNT", &count),
            NamelistItem::integerItem("YEAR", &year),
            NamelistItem::textItem("FILENAME_HISTORY", &path, 1024),
            NamelistItem::textItem("DBHOST", &host, 15)};
  }
};

TEST(Namelist, AcceptsEveryDescribedForm) {
  const struct {
    const char* name;
    const char* text;
    std::int32_t count, year;
    const char* path;
  } kCases[] = {
      {"all keys", "&TEST POINTSCOUNT=3, YEAR=2013, FILENAME_HISTORY='h.bin' /", 3, 2013, "h.bin"},
      {"lower case", "&test pointscount = 3\n year=2013 filename_history=\"h.bin\"/", 3, 2013,
       "h.bin"},
      {"line breaks and commas", "&TEST\nYEAR = 2013,\n\nPOINTSCOUNT = -3,\n/\n", -3, 2013, ""},
      {"plus sign", "&TEST POINTSCOUNT=+7 /", 7, 0, ""},
      {"other group first", "&OTHER X=1 /\n&TEST POINTSCOUNT=1 /", 1, 0, ""},
      {"comment", "! settings\n&TEST POINTSCOUNT=1 ! the count\n YEAR=2 /", 1, 2, ""},
      {"doubled quote", "&TEST FILENAME_HISTORY='it''s' /", 0, 0, "it's"},
      {"slash inside text", "&TEST FILENAME_HISTORY='/a/b' /", 0, 0, "/a/b"},
      {"empty group", "&TEST /", 0, 0, ""},
      {"repeated key keeps the last", "&TEST YEAR=1 YEAR=2 /", 0, 2, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Settings s;
    const auto items = s.items();
    NamelistError where;
    ASSERT_EQ(readNamelist(c.text, "TEST", items, &where), 0) << where.reason;
    EXPECT_EQ(s.count, c.count);
    EXPECT_EQ(s.year, c.year);
    EXPECT_EQ(trimTrailingBlanks(s.path), c.path);
  }
}

TEST(Namelist, RejectsMalformedText) {
  const struct {
    const char* name;
    const char* text;
    int status;
  } kCases[] = {
      {"empty file", "", kGroupMissing},
      {"missing group", "&OTHER YEAR=1 /", kGroupMissing},
      {"group name prefix", "&TESTS YEAR=1 /", kGroupMissing},
      {"unknown key", "&TEST MONTH=1 /", kUnknownKey},
      {"real for integer", "&TEST YEAR=7.5 /", kBadValue},
      {"letters for integer", "&TEST YEAR=x /", kBadValue},
      {"too large", "&TEST YEAR=2147483648 /", kOutOfRange},
      {"unquoted text", "&TEST FILENAME_HISTORY=h.bin /", kBadValue},
      {"integer for text", "&TEST FILENAME_HISTORY=5 /", kBadValue},
      {"missing slash", "&TEST YEAR=1", kNamelistSyntax},
      {"unclosed text", "&TEST FILENAME_HISTORY='abc /", kNamelistSyntax},
      {"missing value", "&TEST YEAR= /", kBadValue},
      {"missing equals", "&TEST YEAR 1 /", kNamelistSyntax},
      {"repeat count", "&TEST YEAR=2*1 /", kBadValue},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Settings s;
    const auto items = s.items();
    EXPECT_EQ(readNamelist(c.text, "TEST", items), c.status);
  }
}

TEST(Namelist, TextsKeepTheirFixedWidth) {
  Settings s;
  const auto items = s.items();
  ASSERT_EQ(readNamelist("&TEST DBHOST='abcdefghijklmnopqrst' FILENAME_HISTORY='x' /", "TEST",
                         items),
            0);
  EXPECT_EQ(s.host, "abcdefghijklmno");
  EXPECT_EQ(s.path.size(), 1024u);
  EXPECT_EQ(trimTrailingBlanks(s.path), "x");
}

TEST(Namelist, ReportsTheLineOfAFailure) {
  Settings s;
  const auto items = s.items();
  NamelistError where;
  EXPECT_EQ(readNamelist("&TEST\n YEAR=1\n BAD=2 /", "TEST", items, &where), kUnknownKey);
  EXPECT_EQ(where.line, 3);
}

TEST(NamelistFile, MissingFileIsCreatedEmptyAndFailsToRead) {
  testing::TempDir dir;
  Settings s;
  const auto items = s.items();
  const std::string path = dir.file("settings.nl");
  EXPECT_EQ(loadNamelistFile(path, "TEST", items), kFileReadError);
  EXPECT_EQ(errorMsg, path);
  EXPECT_NE(errorCode, 0);
  EXPECT_TRUE(testing::fileExists(path));
  EXPECT_EQ(testing::readFile(path), "");

  testing::writeFile(path, "&TEST YEAR=2013 /\n");
  EXPECT_EQ(loadNamelistFile(path, "TEST", items), kNoError);
  EXPECT_EQ(s.year, 2013);
}

TEST(NamelistFile, UnopenableFileIsAnOpenError) {
  testing::TempDir dir;
  Settings s;
  const auto items = s.items();
  EXPECT_EQ(loadNamelistFile(dir.file("no/such/dir.nl"), "TEST", items), kFileOpenError);
  EXPECT_EQ(loadNamelistFile(dir.path(), "TEST", items), kFileOpenError);  // a directory
}

}  // namespace
}  // namespace common
