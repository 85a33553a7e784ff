/*
 * Feeds the namelist reader tables of short texts and a few files, and checks the status, the
 * stored values and the failure report of each read. Every table row gets a fresh Settings, whose
 * items() point the reader at its own fields, so what a read stores can be checked there. The
 * Namelist tests call readNamelist on text in memory. The NamelistFile tests go through
 * loadNamelistFile and also look at the shared error variables it sets, which must be checked
 * before another load.
 */
#include "common/namelist.h"

#include <gtest/gtest.h>

#include "common/mod_errors.h"
#include "common/testing/test_support.h"

namespace common {
namespace {

// The targets of one read. The initial zeros and empty strings are what the tables expect for keys
// a text leaves out.
struct Settings {
  std::int32_t count = 0;
  std::int32_t year = 0;
  std::string path;
  std::string host;

  // The items hold pointers to this object's fields, so it must stay in place and outlive them.
  // The widths matter to the length tests: 15 for DBHOST and 1024 for FILENAME_HISTORY.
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
    // Expected values; 0 or an empty path stands for a key the row does not set.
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
    // ASSERT rather than EXPECT: after a failed read the values below would only add noise, so the
    // test stops at that row.
    ASSERT_EQ(readNamelist(c.text, "TEST", items, &where), 0) << where.reason;
    EXPECT_EQ(s.count, c.count);
    EXPECT_EQ(s.year, c.year);
    // A path that was read is padded to 1024 characters while an untouched one is empty; trimming
    // lets both be compared with the short literal.
    EXPECT_EQ(trimTrailingBlanks(s.path), c.path);
  }
}

// Each row breaks one rule, so its status can come from that rule alone. 2147483648 is one more
// than the largest 32-bit signed integer, which is why it is out of range and not a bad value.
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
    // No error record is passed here, so these rows also cover failures with the default null
    // pointer.
    EXPECT_EQ(readNamelist(c.text, "TEST", items), c.status);
  }
}

// A text cut to its width would name another database, host or file, and the run would go on
// with it; blanks at its end are padding and may go.
TEST(Namelist, TextsLongerThanTheirWidthFail) {
  // The letters a to o fill the 15 characters exactly, and p or a leading blank makes 16. In the
  // doubled quote row 14 letters and one quote make 15, though the quoted source is longer.
  const struct {
    const char* name;
    const char* host;  // DBHOST, 15 characters
    int status;
  } kCases[] = {
      {"exactly the width", "'abcdefghijklmno'", 0},
      {"one more", "'abcdefghijklmnop'", kBadValue},
      {"trailing blanks beyond the width", "'abcdefghijklmno      '", 0},
      {"short, with trailing blanks", "'127.0.0.1   '", 0},
      {"leading blanks count", "' abcdefghijklmno'", kBadValue},
      {"a doubled quote counts once", "'abcdefghijklmn'''", 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Settings s;
    // A marker that shows whether a rejected value touched its target.
    s.host = "unchanged";
    const auto items = s.items();
    NamelistError where;
    const std::string text = std::string("&TEST\n DBHOST = ") + c.host + " /";
    ASSERT_EQ(readNamelist(text, "TEST", items, &where), c.status) << where.reason;
    if (c.status == 0) {
      EXPECT_EQ(s.host.size(), 15u);
    } else {
      EXPECT_EQ(s.host, "unchanged");
      EXPECT_EQ(where.line, 2);
    }
  }
  Settings s;
  const auto items = s.items();
  NamelistError where;
  // Exactly the width of FILENAME_HISTORY, so nothing is padded and the result can be compared
  // untrimmed. The added q below makes 1025 characters.
  const std::string path(1024, 'p');
  ASSERT_EQ(readNamelist("&TEST FILENAME_HISTORY='" + path + "' /", "TEST", items, &where), 0);
  EXPECT_EQ(s.path, path);
  EXPECT_EQ(readNamelist("&TEST FILENAME_HISTORY='" + path + "q' /", "TEST", items, &where),
            kBadValue);
  // Not 1025 characters of path on the operator's screen.
  EXPECT_EQ(where.reason, "FILENAME_HISTORY value '" + std::string(60, 'p') +
                              "...' (1025 characters) is longer than its 1024 characters");
}

// The reason names the key and the value, and the line is where the value begins.
TEST(Namelist, ReportsTheLineAndReasonOfAFailure) {
  const struct {
    const char* text;
    int line;
    const char* reason;
  } kCases[] = {
      {"&TEST\n YEAR=1\n BAD=2 /", 3, "unknown key BAD"},
      {"&TEST\n DBHOST = 'a-long-host-name.example' /", 2,
       "DBHOST value 'a-long-host-name.example' is longer than its 15 characters"},
      {"&TEST YEAR=1,\n\n YEAR = 7.5 /", 3, "YEAR value '7.5' is not an integer"},
      {"&TEST\n YEAR = 2147483648 /", 2, "YEAR value '2147483648' does not fit 32 bits"},
      {"&TEST\n FILENAME_HISTORY = 'h.bin\n /\n", 2, "FILENAME_HISTORY text has no closing quote"},
      {"&TEST\n DBHOST = localhost /", 2, "DBHOST value is not a text in quotes"},
      {"&TEST\n YEAR 1 /", 2, "'=' was expected after YEAR"},
      {"&TEST\n YEAR = 1\n", 3, "the &TEST group has no closing '/'"},
      {"&OTHER YEAR = 1 /\n", 0, "no &TEST group"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    Settings s;
    const auto items = s.items();
    NamelistError where;
    // Only failure as such matters here; the exact statuses are checked in RejectsMalformedText.
    EXPECT_NE(readNamelist(c.text, "TEST", items, &where), 0);
    EXPECT_EQ(where.line, c.line);
    EXPECT_EQ(where.reason, c.reason);
  }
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

  // No line number stands between path and reason, because a missing group has none.
  EXPECT_EQ(errorDetail, path + ": no &TEST group (the file is empty)");

  // The same path now holds a valid group, so the second load shows that the file created by the
  // first one can be filled in and used.
  testing::writeFile(path, "&TEST YEAR=2013 /\n");
  EXPECT_EQ(loadNamelistFile(path, "TEST", items), kNoError);
  EXPECT_EQ(s.year, 2013);
}

// The one error line gives only the file and a status; the detail for standard error says where
// and what.
TEST(NamelistFile, AFailureInTheTextIsDetailedWithItsLine) {
  testing::TempDir dir;
  Settings s;
  const auto items = s.items();
  const std::string path = dir.file("settings.nl");
  testing::writeFile(path, "&TEST\n YEAR = 2013,\n\n FILENAME_HISTRY = 'h.bin'\n/\n");
  EXPECT_EQ(loadNamelistFile(path, "TEST", items), kFileReadError);
  // Both line functions take only the error kind; path, code and detail come from what the load
  // just left in the shared variables.
  EXPECT_EQ(errorInfoLine(kFileReadError), "File read error. Msg: " + path + " Code = -6");
  EXPECT_EQ(errorDetailLine(kFileReadError), path + " line 4: unknown key FILENAME_HISTRY");
}

TEST(NamelistFile, UnopenableFileIsAnOpenError) {
  testing::TempDir dir;
  Settings s;
  const auto items = s.items();
  // The parent directory does not exist, so creating the missing file fails too.
  EXPECT_EQ(loadNamelistFile(dir.file("no/such/dir.nl"), "TEST", items), kFileOpenError);
  EXPECT_EQ(loadNamelistFile(dir.path(), "TEST", items), kFileOpenError);  // a directory
}

}  // namespace
}  // namespace common
