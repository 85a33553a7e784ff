/*
 * Compares header and row text character by character, including the break after ten layers and
 * the asterisks for numbers that do not fit.
 */
#include "barucalc/result_table.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace barucalc {
namespace {

// Dots in place of blanks make the padding countable in the expected text and in a failure
// message.
std::string dotted(std::string text) {
  std::replace(text.begin(), text.end(), ' ', '.');
  return text;
}

TEST(ResultTable, Header) {
  EXPECT_EQ(dotted(resultHeader(2)),
            "........id.......lon.......lat.......swe.......rho.....swe01.....rho01.....swe02"
            ".....rho02\n");
  EXPECT_EQ(dotted(resultHeader(0)), "........id.......lon.......lat.......swe.......rho\n");
  EXPECT_EQ(resultHeader(-1), resultHeader(0));

  const std::string twelve = resultHeader(12);
  const std::size_t firstBreak = twelve.find('\n');
  // Five station fields of 10 characters, then ten layers of two such fields.
  EXPECT_EQ(firstBreak, 50u + 20u * 10u);
  EXPECT_EQ(twelve.substr(firstBreak + 1), "     swe11     rho11     swe12     rho12\n");

  const std::string hundred = resultHeader(100);
  // Nine breaks come before layers 11, 21, ... 91, and one ends the header.
  EXPECT_EQ(std::count(hundred.begin(), hundred.end(), '\n'), 10);
  EXPECT_EQ(hundred.substr(hundred.size() - 21), "     swe**     rho**\n");
}

TEST(ResultTable, Rows) {
  const std::vector<double> none;
  EXPECT_EQ(resultRow(26063, 30.3, 59.97, 12.345, 250.5, none, none),
            "     26063   30.3000   59.9700    12.345   250.500\n");
  // Numbers that do not fit become asterisks; a ten-digit station number
  // and a wide value run into the previous field.
  EXPECT_EQ(resultRow(1234567890, -179.9, -100000, -10000, 1e7, none, none),
            "1234567890 -179.9000**********-10000.000**********\n");

  // Layer k gets swe k and rho 99 + k, so every value tells its layer: the first line must end
  // with layer 10, 10.000 and 109.000, and the second start with layer 11.
  std::vector<double> swe(12), rho(12);
  for (int k = 0; k < 12; ++k) {
    swe[static_cast<std::size_t>(k)] = k + 1;
    rho[static_cast<std::size_t>(k)] = 100 + k;
  }
  const std::string row = resultRow(7, 0, 0, 78, 105.5, swe, rho);
  const std::size_t firstBreak = row.find('\n');
  EXPECT_EQ(firstBreak, 50u + 20u * 10u);
  EXPECT_EQ(row.substr(firstBreak - 20, 20), "    10.000   109.000");
  EXPECT_EQ(row.substr(firstBreak + 1), "    11.000   110.000    12.000   111.000\n");
}

}  // namespace
}  // namespace barucalc
