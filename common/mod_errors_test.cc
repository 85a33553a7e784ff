#include "common/mod_errors.h"

#include <gtest/gtest.h>

#include "common/testing/test_support.h"

namespace common {
namespace {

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
    testing::ScopedStdout out;
    printErrorInfo(c.kind);
    EXPECT_EQ(out.text(), std::string(c.line) + "\n");
  }
}

TEST(ErrorInfo, MessageIsCutToItsWidthAndTrimmed) {
  (void)fail(kMemoryError, 12, std::string(1030, 'x'));
  EXPECT_EQ(errorMsg.size(), kErrorMsgWidth);
  errorMsg = "data_lon      ";  // a caller may store a padded text directly
  EXPECT_EQ(errorInfoLine(kMemoryError), "Memory allocation error. Msg: data_lon Code = 12");
}

}  // namespace
}  // namespace common
