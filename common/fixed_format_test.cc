#include "common/fixed_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace common {
namespace {

TEST(FixedFormat, RealFieldsFillWithAsterisksOnlyWhenTooLong) {
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  const double kInf = std::numeric_limits<double>::infinity();
  const struct {
    double value;
    int width, decimals;
    const char* text;
  } kCases[] = {
      {-9999, 10, 3, " -9999.000"},
      {-10000, 10, 3, "-10000.000"},  // fills the field: no blank before it
      {-100000, 10, 3, "**********"},
      {99999.9995, 10, 3, "100000.000"},
      {-0.0004, 10, 3, "    -0.000"},
      {0.5, 10, 3, "     0.500"},
      {37.61755, 10, 4, "   37.6176"},
      {-179.99999, 10, 4, " -180.0000"},
      {123456.7, 10, 4, "**********"},
      {kNaN, 10, 3, "       NaN"},
      {kInf, 10, 3, "  Infinity"},
      {-kInf, 10, 3, " -Infinity"},
      {-kInf, 5, 1, " -Inf"},
      {kNaN, 2, 1, "**"},
      {1.5, 0, 1, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(fixedReal(c.value, c.width, c.decimals), c.text);
    // Written in place, the field takes its width and not a byte more.
    std::string line(static_cast<std::size_t>(c.width) + 2, '#');
    putFixedReal(line.data() + 1, c.value, c.width, c.decimals);
    EXPECT_EQ(line, "#" + std::string(c.text) + "#");
  }
}

// The files were written through printf's "%.*f" before; the same values must
// give the same bytes, ties and signed zeros included.
TEST(FixedFormat, RealDigitsAreThoseOfPrintf) {
  std::vector<double> values = {0.0,     -0.0,   0.0005,    0.0015,  -0.0005, 2.5e-4, 1e-300,
                                -1e-300, 0.125,  1.0625,    99.9995, 1e22,    -1e22,  4.35,
                                1e300,   123.45, 0.1 + 0.2, 5e-324,  -9999.0, 2.675,  1.00005};
  std::mt19937_64 random(20240903);
  std::uniform_real_distribution<double> uniform(-2000.0, 2000.0);
  for (int i = 0; i < 200000; ++i) values.push_back(uniform(random));
  for (int i = 0; i < 2000; ++i) {
    // Exact halves of the last kept digit, where rounding is decided by the binary value.
    values.push_back(std::ldexp(static_cast<double>(random() % 4096), -13));
  }
  for (const double value : values) {
    for (const int decimals : {0, 3, 4, 12}) {
      char expected[400];
      std::snprintf(expected, sizeof expected, "%.*f", decimals, value);
      const int width = static_cast<int>(std::strlen(expected)) + 2;
      ASSERT_EQ(fixedReal(value, width, decimals), std::string("  ") + expected)
          << value << " with " << decimals << " decimals";
    }
  }
  // Values of few decimals, as the tables mostly hold, a hair off them, and near the largest
  // magnitude the short path takes; every count of decimals it takes.
  std::vector<double> shortValues = {
      999999999.9999999, -999999999.99,     1e9,        1e9 - 0.5,         0.25, -0.24, 2.5,
      -0.0001,           123456789012.3456, 5e10 + 0.1, -987654321098.7654};
  for (int i = 0; i < 30000; ++i) {
    const double whole =
        static_cast<double>(static_cast<std::int64_t>(random() % 20000001) - 10000000);
    const double value = whole / std::pow(10.0, static_cast<double>(random() % 7));
    shortValues.push_back(value);
    shortValues.push_back(std::nextafter(value, 1e300));
    shortValues.push_back(value + 1e-7);
  }
  for (const double value : shortValues) {
    for (int decimals = 0; decimals <= 7; ++decimals) {
      char expected[400];
      std::snprintf(expected, sizeof expected, "%.*f", decimals, value);
      const int width = static_cast<int>(std::strlen(expected)) + 1;
      ASSERT_EQ(fixedReal(value, width, decimals), std::string(" ") + expected)
          << value << " with " << decimals << " decimals";
    }
  }
}

TEST(FixedFormat, Integers) {
  EXPECT_EQ(fixedInt(27612, 10), "     27612");
  EXPECT_EQ(fixedInt(1234567890, 10), "1234567890");
  EXPECT_EQ(fixedInt(12345678901, 10), "**********");
  EXPECT_EQ(fixedInt(-123456789, 10), "-123456789");
  EXPECT_EQ(fixedInt(-1234567890, 10), "**********");
  std::string line(12, '#');
  putFixedInt(line.data() + 1, -42, 10);
  EXPECT_EQ(line, "#       -42#");
  EXPECT_EQ(zeroPaddedInt(6, 2), "06");
  EXPECT_EQ(zeroPaddedInt(0, 4), "0000");
  EXPECT_EQ(zeroPaddedInt(2013, 4), "2013");
  EXPECT_EQ(zeroPaddedInt(-1, 2), "**");
  EXPECT_EQ(zeroPaddedInt(100, 2), "**");
  EXPECT_EQ(zeroPaddedInt(12345, 4), "****");
}

TEST(FixedFormat, Labels) {
  EXPECT_EQ(rightAligned("id", 10), "        id");
  EXPECT_EQ(rightAligned("snowDepth", 10), " snowDepth");
  EXPECT_EQ(rightAligned("abcdef", 3), "abc");
}

}  // namespace
}  // namespace common
