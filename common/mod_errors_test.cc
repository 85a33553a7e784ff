/*
 * Checks both lines of an error report: the one on standard output with its bare number, and the
 * account for standard error. The tests set the global error state through fail, failWithDetail or
 * direct assignment, and then read the text built from it.
 */
#include "common/mod_errors.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "common/testing/test_support.h"

namespace common {
namespace {

// One stored state serves all rows, because the kind is passed separately. The blanks after the
// path must not show in the lines, and 8 and -1 lie outside the enumeration on either side.
TEST(ErrorInfo, EveryKindPrintsItsLine) {
  ASSERT_EQ(fail(kFileReadError, -12, "./barucalc.nl   "), kFileReadError);
  const struct {
    int kind;
    const char* line;
  } kCases[] = {
      {0, "No errors!"},
      {1, "Memory allocation error. Msg: ./barucalc.nl Code = -12"},
      {2, "File open error. Msg: ./barucalc.nl Code = -12"},
      {3, "File read error. Msg: ./barucalc.nl Code = -12"},
      {4, "Host open error. Msg: ./barucalc.nl Code = -12"},
      {5, "DB open error. Msg: ./barucalc.nl Code = -12"},
      {6, "DB get info error. Msg: ./barucalc.nl Code = -12"},
      {7, "Error. Msg: ./barucalc.nl"},
      {8, "Unknown error!"},
      {-1, "Unknown error!"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.kind);
    // A new capture for each row, so its text holds that row's line alone.
    testing::ScopedStdout out;
    printErrorInfo(c.kind);
    EXPECT_EQ(out.text(), std::string(c.line) + "\n");
  }
}

TEST(ErrorInfo, MessageIsCutToItsWidthAndTrimmed) {
  (void)fail(kMemoryError, 12, std::string(1030, 'x'));
  // Of the 1030 characters, 1024 are kept.
  EXPECT_EQ(errorMsg.size(), kErrorMsgWidth);
  errorMsg = "data_lon      ";  // a caller may store a padded text directly
  EXPECT_EQ(errorInfoLine(kMemoryError), "Memory allocation error. Msg: data_lon Code = 12");
}

// The second line, for standard error, names what the number of the first stands for.
TEST(ErrorDetail, NamesTheCauseTheLineGivesOnlyAsANumber) {
  const struct {
    const char* name;
    ErrorKind kind;
    std::int32_t code;
    const char* detail;  // set by the failing routine, or nullptr
    const char* line;
  } kCases[] = {
      {"errno", kFileOpenError, ENOENT, nullptr, "input/x.txt: No such file or directory"},
      {"our status", kFileReadError, kEndOfFile, nullptr,
       "input/x.txt: the file ends before all its records"},
      {"what the routine knew", kFileReadError, kUnknownKey, "./b.nl line 4: unknown key X",
       "./b.nl line 4: unknown key X"},
      {"a write that failed", kOtherError, ENOSPC, nullptr, "input/x.txt: No space left on device"},
      {"a line that says it all", kOtherError, 0, nullptr, ""},
      {"a client's status is no errno", kHostOpenError, 100, nullptr, ""},
      {"a status nobody knows", kFileReadError, -99, nullptr, ""},
      {"no failure", kNoError, 0, nullptr, ""},
  };
  // Each row sets the whole state anew, so a detail from the row before cannot leak into the next.
  // The client's row uses 100, which Linux also knows as an errno; the line stays empty because of
  // the kind, not the number.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    if (c.detail != nullptr) {
      (void)failWithDetail(c.kind, c.code, "input/x.txt", c.detail);
    } else {
      (void)fail(c.kind, c.code, "input/x.txt");
    }
    EXPECT_EQ(errorDetailLine(c.kind), c.line);
  }
  (void)fail(kFileReadError, ENOENT, "x");
  // ENOENT has a text of its own, so only the flag can make this line empty.
  errorExplained = true;  // its routine wrote its own line
  EXPECT_EQ(errorDetailLine(kFileReadError), "");
  clearError();
  EXPECT_EQ(errorCode, 0);
  EXPECT_FALSE(errorExplained);
}

}  // namespace
}  // namespace common
