/*
 * Checks the reading of a stations file, the wording of list differences and the way to stamp text
 * and back, with short lists written out in the tests.
 */
#include "snowrun/stations.h"

#include <gtest/gtest.h>

#include "common/testing/test_support.h"

namespace snowrun {
namespace {

TEST(Stations, ReadsTheNumbersInOrderAsTheLoaderDoes) {
  common::testing::TempDir dir;
  // The rows mix blanks, commas, a tab, leading spaces, an empty line and a fourth value. None of
  // these may change the numbers or their order.
  common::testing::writeFile(dir.file("stations.txt"),
                             "number latitude longitude\n25391 58.6 32.9\n\n"
                             "27524,56.5,40.4\n  26301\t57.1 33.7 187\n");
  std::vector<std::int32_t> numbers;
  EXPECT_EQ(readStationNumbers(dir.file("stations.txt"), numbers), "");
  EXPECT_EQ(numbers, (std::vector<std::int32_t>{25391, 27524, 26301}));

  common::testing::writeFile(dir.file("bad.txt"), "header\n25391 58.6 32.9\n2x 58.6 32.9\n");
  EXPECT_NE(readStationNumbers(dir.file("bad.txt"), numbers).find("line 3: '2x'"),
            std::string::npos);
}

TEST(Stations, TheStampNamesTheFirstDifference) {
  using List = std::vector<std::int32_t>;
  const List stamped = {11, 22, 33};
  struct Case {
    List current;
    const char* says;
  };
  // Swapping two stations is a difference although the set of numbers is the same.
  const Case cases[] = {
      {{11, 22, 33}, ""},
      {{11, 33, 22}, "station 2 of the history is 22, the stations file has 33 there"},
      {{11, 22},
       "the history holds 3 stations, the stations file 2 (station 3 of the history, "
       "33, is missing)"},
      {{11, 22, 33, 44},
       "the history holds 3 stations, the stations file 4 (station 4, 44, is new)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    EXPECT_EQ(firstDifference(stamped, c.current), c.says);
  }
  // A stamp must survive the round trip unchanged; a bad line or an empty text is no stamp.
  List back;
  EXPECT_TRUE(parseStamp(stampText(stamped), back));
  EXPECT_EQ(back, stamped);
  EXPECT_FALSE(parseStamp("11\n2x\n", back));
  EXPECT_FALSE(parseStamp("", back));
}

}  // namespace
}  // namespace snowrun
