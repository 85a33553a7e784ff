/*
 * Exercises the token converters directly and the record reader through temporary files. The
 * record tests share one path: readAll stores a text in a file, opens it, skips the first line as
 * a header and fills as many records as the caller's vector holds, stopping at the first status
 * that is not 0. The converter tests compare tables of tokens with expected statuses and values,
 * and then a large set of decimals with strtod.
 */
#include "common/list_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "common/mod_errors.h"
#include "common/testing/test_support.h"

namespace common {
namespace {

// The value column counts only in rows with status 0; in the failing rows it is a filler. A real
// too large or too small is no failure: 1e999 succeeds with HUGE_VAL and 1e-999 succeeds with 0.
TEST(ListTokens, Conversions) {
  const struct {
    const char* token;
    int status;
    double value;
  } kReals[] = {
      {"5", 0, 5},
      {"-9999.000", 0, -9999},
      {"1.5E+01", 0, 15},
      {"+2.5", 0, 2.5},
      {".5", 0, 0.5},
      {"5.", 0, 5},
      {"1d2", 0, 100},
      {"1.5e-3", 0, 0.0015},
      {"x", kBadNumber, 0},
      {"1.5x", kBadNumber, 0},
      {"1e", kBadNumber, 0},
      {".", kBadNumber, 0},
      {"-", kBadNumber, 0},
      {"1.2.3", kBadNumber, 0},
      {"0x10", kBadNumber, 0},
      {"1e999", 0, HUGE_VAL},
      {"1e-999", 0, 0},
  };
  for (const auto& c : kReals) {
    SCOPED_TRACE(c.token);
    // No row expects -1, so a converter that returned 0 without storing a value would be noticed.
    double value = -1;
    EXPECT_EQ(parseListReal(c.token, value), c.status);
    if (c.status == 0) {
      EXPECT_EQ(value, c.value);
    }
  }
  double value = 0;
  EXPECT_EQ(parseListReal("NaN", value), 0);
  // NaN compares unequal even to itself, so EXPECT_EQ could not check it.
  EXPECT_TRUE(std::isnan(value));
  EXPECT_EQ(parseListReal("-Infinity", value), 0);
  EXPECT_EQ(value, -HUGE_VAL);
  // The D exponent is spelt anew for the conversion; its sign still decides under-
  // and overflow.
  for (const auto& [token, expected] :
       {std::pair{"2.5D+1", 25.0}, std::pair{"1D-999", 0.0}, std::pair{"1E+999", HUGE_VAL}}) {
    EXPECT_EQ(parseListReal(token, value), 0) << token;
    EXPECT_EQ(value, expected) << token;
  }

  const struct {
    const char* token;
    int status;
    std::int32_t value;
  } kIntegers[] = {
      {"27612", 0, 27612},
      {"-5", 0, -5},
      {"+5", 0, 5},
      {"5.", kNotAnInteger, 0},
      {"5.0", kNotAnInteger, 0},
      {"1e3", kNotAnInteger, 0},
      {"x", kBadNumber, 0},
      {"5x", kBadNumber, 0},
      {"2147483648", kOutOfRange, 0},
  };
  // The status separates a well-formed real from garbage: 5.0 and 1e3 give kNotAnInteger, 5x gives
  // kBadNumber. 2147483648 is one more than the largest 32-bit integer.
  for (const auto& c : kIntegers) {
    SCOPED_TRACE(c.token);
    std::int32_t integer = -1;
    EXPECT_EQ(parseListInteger(c.token, integer), c.status);
    if (c.status == 0) {
      EXPECT_EQ(integer, c.value);
    }
  }
}

// One integer and two reals per record, as the stations file holds them.
struct Record {
  std::int32_t id = 0;
  double a = 0, b = 0;
};

// Returns 0, the first failing status, or -100 when the file does not open, a number outside the
// Status values. The line is stored only when readRecord fails; a failure on the header leaves it
// as the caller set it.
int readAll(const std::string& content, std::vector<Record>& records,
            std::int64_t* line = nullptr) {
  testing::TempDir dir;
  testing::writeFile(dir.file("f"), content);
  InputFile file;
  if (file.open(dir.file("f")) != 0) return -100;
  ListReader reader(file);
  if (int status = reader.skipLine(); status != 0) return status;
  for (Record& r : records) {
    // The items point into r, so the array is built anew for each record and the numbers land
    // directly in its fields, also those read before a failure.
    const ListItem items[] = {ListItem::of(r.id), ListItem::of(r.a), ListItem::of(r.b)};
    if (int status = reader.readRecord(items); status != 0) {
      if (line != nullptr) *line = reader.lineNumber();
      return status;
    }
  }
  return 0;
}

// Short decimals take a quicker path than the full conversion; both must give
// the correctly rounded value, bit for bit, as strtod does.
TEST(ListTokens, DecimalsAreRoundedAsTheFullConversionRounds) {
  // The chosen tokens lie around the limit of 15 significant digits, up to which a decimal integer
  // is exact in a double: 999999999999999 has 15 digits, 1234567890123456 has 16.
  std::vector<std::string> tokens = {"0.1",
                                     "-0.000",
                                     "999999999999999",
                                     "9999999999999.99",
                                     "0.000000000000001",
                                     "123456789012345.",
                                     ".123456789012345",
                                     "1234567890123456",
                                     "0.30000000000000004",
                                     "4.35"};
  std::mt19937_64 random(20240904);
  std::uniform_real_distribution<double> uniform(-10000.0, 10000.0);
  for (int i = 0; i < 100000; ++i) {
    char text[64];
    // Takes 0 to 11 decimals. The longest text has a sign, five digits, a point and 11 decimals,
    // 18 characters, well within the buffer.
    std::snprintf(text, sizeof text, "%.*f", static_cast<int>(random() % 12), uniform(random));
    tokens.push_back(text);
  }
  for (const std::string& token : tokens) {
    double value = 0;
    ASSERT_EQ(parseListReal(token, value), 0) << token;
    const double expected = std::strtod(token.c_str(), nullptr);
    // 0.0 and -0.0 compare equal, so the sign needs its own check; the token -0.000 depends on it.
    ASSERT_EQ(std::signbit(value), std::signbit(expected)) << token;
    ASSERT_EQ(value, expected) << token;
  }
}

// The vector's size must match the number of records in the text: one more would end in
// kEndOfFile, one fewer would leave the last unread.
TEST(ListReader, ReadsRecordsInFreeForm) {
  std::vector<Record> r(4);
  ASSERT_EQ(readAll("header 1 2 3\n"
                    "1 2.5 3\n"
                    " 2, -1.5E+01 , 4 extra words\n"
                    "3\n"
                    "\n"
                    "  7.0,\n"
                    "8\n"
                    "4\t5\t6",  // last line without a line break
                    r),
            0);
  EXPECT_EQ(r[0].id, 1);
  // The words after the third number are skipped; were they not, the next record would start at
  // "extra" and fail.
  EXPECT_EQ(r[1].b, 4);
  EXPECT_EQ(r[1].a, -15);
  // This record is spread over four lines: 3, an empty line, 7.0 with a comma, and 8. The comma
  // that ends a line separates 7.0 from 8 and makes no empty value.
  EXPECT_EQ(r[2].id, 3);
  EXPECT_EQ(r[2].a, 7);
  EXPECT_EQ(r[2].b, 8);
  EXPECT_EQ(r[3].b, 6);
}

TEST(ListReader, Failures) {
  const struct {
    const char* name;
    const char* content;
    int status;
    std::int64_t line;
  } kCases[] = {
      {"empty file", "", kEndOfFile, 0},
      {"only header", "h\n", kEndOfFile, 1},
      {"cut short", "h\n1 2\n", kEndOfFile, 2},
      {"decimal point in the integer", "h\n1.0 2 3\n", kNotAnInteger, 2},
      {"not a number", "h\n1 2 abc\n", kBadNumber, 2},
      {"empty value between commas", "h\n1,,2 3\n", kBadNumber, 2},
      {"leading comma", "h\n,1 2 3\n", kBadNumber, 2},
      {"repeat count", "h\n1 2*3\n", kBadNumber, 2},
      {"slash", "h\n1 2 /\n", kBadNumber, 2},
      {"second record bad", "h\n1 2 3\n4 5 x\n", kBadNumber, 3},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<Record> r(2);
    std::int64_t line = -1;
    EXPECT_EQ(readAll(c.content, r, &line), c.status);
    if (c.line > 0) {
      EXPECT_EQ(line, c.line);
    }
  }
}

}  // namespace
}  // namespace common
