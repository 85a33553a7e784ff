/*
 * Holds the number reader and writer to the C library's own results: strtod for reading, snprintf
 * with "%f" for writing. One shared list of hand-picked and seeded random texts goes through both
 * readNumberAt and strtod, which must agree on acceptance, on the value's bits and on the stopping
 * place. The writer is compared as text, over values chosen on both sides of the point where
 * appendFixed leaves its integer arithmetic for the general conversion. Fixed seeds keep the
 * inputs the same from run to run, so a failure can be repeated.
 */
#include "meshfill/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace meshfill {
namespace {

// The texts the fast reader must read exactly as strtod does. Each is passed with its length,
// so an embedded NUL stays in the text as it does in a file.
std::vector<std::string> trickyLines() {
  // The groups steer readNumberAt into its different branches. "+-1" must fail: once the plus is
  // skipped, from_chars alone would accept "-1", so the check for a digit or point has to send it
  // to strtod. "0x" is still a number, a zero that stops before the x, while "0.5x1p3" stays on
  // the fast path and stops after 0.5.
  std::vector<std::string> lines = {
      // plain forms, signs and blanks
      "0", "-0", "+0", "1", "-1", "+1", "12.5", "  12.5", "\t-3e2", "\v\f\r 7", "+.5", "-.5", ".5",
      "5.", "1.", "1e", "1e+", "1e-", "1E5", "1e+05", "-1.5e-3x", "12.5 and more text", "7,5",
      "1\r", "2.5\r", "1..2", "1.2.3", "00012", "-000.000100e0003",
      // no number
      "", " ", "\r", "\t \r", ".", "-", "+", "+-1", "-+1", "--1", "- 1", ".e1", "e1", "abc", "-.",
      "+.e5", "x1",
      // hexadecimal, inf and nan spellings, which only strtod knows
      "0x1p3", "0X1P-2", "-0x1.8p1", "0x", "0xg", "  +0x10", "0x.8", "inf", "-inf", "+INF",
      "infinity", "nan", "-nan", "NaN(123)", "nan(", "in", "0.5x1p3",
      // overflow, underflow, denormals and the edges of the range
      "1e308", "1.7976931348623157e308", "1.7976931348623158e308", "1.7976931348623159e308",
      "1e309", "-1e400", "1e-300", "2.2250738585072011e-308", "2.2250738585072012e-308",
      "2.2250738585072014e-308", "4.9406564584124654e-324", "2.4703282292062327e-324",
      "2.4703282292062328e-324", "1e-324", "-1e-400", "0e999999", "1e99999999999999999999",
      "1e-99999999999999999999", "0.000000000000000000000000000000000000001e330",
      // halfway cases and long mantissas
      "9007199254740993", "9007199254740993.0000000000000000000000001", "9007199254740992.999999",
      "1.00000000000000011102230246251565404236316680908203125",
      "1.00000000000000011102230246251565404236316680908203124",
      "1.00000000000000011102230246251565404236316680908203126",
      "0.1000000000000000055511151231257827021181583404541015625", std::string(800, '9'),
      "0." + std::string(400, '0') + "1", "1" + std::string(300, '0') + ".5",
      "3." + std::string(1000, '3') + "e-5",
      // embedded NULs: the number ends at the first one
      std::string("1\0"
                  "5",
                  3),
      std::string("\0"
                  "5",
                  2),
      std::string("-\0"
                  "1",
                  3),
      std::string("1e\0"
                  "5",
                  4),
      std::string("0\0x1p3", 6)};
  // Seeded random values in the forms other programs write.
  std::mt19937_64 random(20240517);
  std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
  // "%+.12e" puts a plus before positive values, which from_chars does not take, so the reader's
  // own sign handling is exercised. "%.3f" turns large values into hundreds of digits and tiny
  // ones into a signed or unsigned zero.
  const char* const kFormats[] = {"%.17g", "%.10g", "%g", "%e", "%.3f", "%+.12e"};
  for (int i = 0; i < 2000; ++i) {
    // Alternately a value of the size of coordinates and one of any exponent at all.
    const double value = i % 2 == 0 ? 1000.0 * mantissa(random) : std::bit_cast<double>(random());
    for (const char* format : kFormats) {
      // The longest text is the largest double in "%.3f": a sign, 309 digits, the point and 3
      // decimals, 314 characters and the NUL.
      char text[512];
      std::snprintf(text, sizeof text, format, value);
      lines.push_back(text);
    }
    // One draw supplies both the integer part and the exponent. The remainder 0 gives e-330 and
    // 639 gives e309, so with up to 20 digits before the point the texts run from denormals to
    // overflow, often with more digits than a double can hold.
    std::uint64_t bits = random();
    lines.push_back(std::to_string(bits) + "." + std::to_string(random()) + "e" +
                    std::to_string(static_cast<int>(bits % 640) - 330));
  }
  return lines;
}

TEST(ReadDoubleTest, ReadsLikePercentLf) {
  struct Case {
    const char* line;
    std::optional<double> expected;
  };
  // Underflow still counts as a number: "1e-400" yields 0.0, not an empty result. In "0x1p3" the p
  // starts a power of two, so the value is 1 * 2^3 = 8.
  const Case kCases[] = {
      {"12.5 and more text", 12.5},
      {"  \t-3e2\n", -300.0},
      {"+.5", 0.5},
      {"0x1p3", 8.0},
      {"7,5", 7.0},
      {"1e-400", 0.0},
      {"", std::nullopt},
      {"   \n", std::nullopt},
      {"abc", std::nullopt},
      {".e1", std::nullopt},
      {"- 1", std::nullopt},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(readDouble(c.line), c.expected);
  }
  // A NaN is unequal even to itself, so it cannot stand in the table. value() throws on an empty
  // result, which fails the test too.
  EXPECT_TRUE(std::isnan(readDouble("nan").value()));
  EXPECT_TRUE(std::isinf(readDouble(" -inf").value()));
  EXPECT_TRUE(std::isinf(readDouble("1e999").value()));
}

TEST(ReadNumberAtTest, SameAcceptanceBitsAndEndAsStrtod) {
  for (const std::string& line : trickyLines()) {
    SCOPED_TRACE("line \"" + line + "\"");
    char* expectedStop = nullptr;
    const double expected = std::strtod(line.c_str(), &expectedStop);
    // readNumberAt starts at the number: the white space strtod skips is skipped here.
    const char* text = line.c_str();
    while (std::isspace(static_cast<unsigned char>(*text))) ++text;
    const char* stop = nullptr;
    // The end passed is the string's terminating NUL, as readNumberAt requires. With an embedded
    // NUL the end lies beyond it, and the reader must still stop at the first one.
    const std::optional<double> read = readNumberAt(text, line.c_str() + line.size(), stop);
    // When strtod finds no number it sets its end to the start of the whole line, not to the place
    // after the white space, so the comparison is with line.c_str().
    ASSERT_EQ(read.has_value(), expectedStop != line.c_str());
    if (read) {
      // Comparing bits tells -0.0 from 0.0 and lets equal NaNs match, neither of which a
      // comparison of doubles would do.
      EXPECT_EQ(std::bit_cast<std::uint64_t>(*read), std::bit_cast<std::uint64_t>(expected));
      EXPECT_EQ(stop, expectedStop);
    }
  }
}

TEST(AppendFixedTest, SameTextAsTheGeneralConversion) {
  // The powers of two straddle the switch in appendFixed: 2^43 and 2^44 - 0.5 have the binary
  // exponent -9 and take the integer path, 2^44 has -8 and goes the general way.
  std::vector<double> values = {0.0,
                                -0.0,
                                1e-7,
                                5e-7,
                                4.9999999e-7,
                                0.5,
                                1.5,
                                999999.9999995,
                                std::ldexp(1.0, 43),
                                std::ldexp(1.0, 44) - 0.5,
                                std::ldexp(1.0, 44),
                                std::ldexp(1.0, 53) + 2,
                                1e300,
                                -1e300,
                                std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::min(),
                                -std::numeric_limits<double>::denorm_min(),
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN(),
                                -std::numeric_limits<double>::quiet_NaN()};
  // Exact halves of the sixth decimal are the odd multiples of 2^-7; they round to even.
  for (int k = -3000; k < 3000; k += 2) values.push_back((k + 1) / 128.0);
  // Halves at the top of the integer path, where the scaled value, about 1.76e19, nearly fills 64
  // bits. For k = 0 the fraction is .9921875 and the odd 992187 rounds up to 992188; for k = 1 it
  // is .9765625 and the even 976562 stays.
  for (int k = 0; k < 64; ++k) values.push_back(std::ldexp(1.0, 44) - (2 * k + 1) / 128.0);
  std::mt19937_64 random(7);
  // Random bits mostly give values that are huge or round to zero; only about 6 in 100 have a
  // shift below 128 and still take the integer path. The second draw, within 2000 of zero,
  // supplies ordinary values with digits on both sides of the point.
  for (int i = 0; i < 20000; ++i) {
    values.push_back(std::bit_cast<double>(random()));  // every exponent alike
    values.push_back(std::uniform_real_distribution<double>(-2000.0, 2000.0)(random));
  }
  for (const double value : values) {
    char expected[kMaxFixedLength];
    std::snprintf(expected, sizeof expected, "%f", value);
    char text[kMaxFixedLength];
    // appendFixed writes no NUL, so the string is built from the start and the returned end. The
    // hexadecimal form in the message shows the failing double exactly.
    EXPECT_EQ(std::string(text, appendFixed(text, value)), expected) << std::hexfloat << value;
  }
}

// formatFixed supplies its own buffer, so this also covers the length it takes from the returned
// end, up to the largest double. A negative value that rounds to zero keeps its sign: -1e-9 gives
// "-0.000000".
TEST(FormatFixedTest, SameTextAsPercentF) {
  const double kValues[] = {0.0,
                            -0.0,
                            1.5,
                            -1e-9,
                            0.0000005,
                            0.0000015,
                            2.5e-7,
                            0.1 + 0.2,
                            -123456.7890125,
                            1e300,
                            std::numeric_limits<double>::max(),
                            -std::numeric_limits<double>::denorm_min(),
                            std::numeric_limits<double>::quiet_NaN(),
                            -std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity()};
  for (const double value : kValues) {
    char expected[400];
    std::snprintf(expected, sizeof expected, "%f", value);
    EXPECT_EQ(formatFixed(value), expected);
  }
}

}  // namespace
}  // namespace meshfill
