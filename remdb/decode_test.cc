#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "remdb/client.h"
#include "remdb/four_fields.h"

namespace remdb {
namespace {

TEST(DecodeField, ReadsLikeAtoiWithoutOverflow) {
  struct Case {
    const char* field;
    std::int32_t value;
  };
  const Case kCases[] = {
      {"     -9999", -9999},
      {"          ", 0},
      {"0000000123", 123},
      {"  +45     ", 45},
      {"\t\n 7     ", 7},
      {"12ab345678", 12},
      {"abc       ", 0},
      {"-         ", 0},
      {" - 5      ", 0},
      {"9999999999", std::numeric_limits<std::int32_t>::max()},
      {"-999999999", -999999999},
      {"2147483648", std::numeric_limits<std::int32_t>::max()},
      {"-2147483648", std::numeric_limits<std::int32_t>::min()},
      {"", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string("[") + c.field + "]");
    EXPECT_EQ(decodeField(c.field), c.value);
  }
}

TEST(SelectDef, DecodesWholeFieldsOnlyAndStopsAtTheOutput) {
  // 43 characters: 4 words, the last 3 characters ignored.
  const std::string text = "         1        22       333      4444999";
  std::array<std::int32_t, 6> words;
  words.fill(77);
  SelectDef(text, static_cast<std::int32_t>(text.size()), 0, words);
  EXPECT_EQ(words, (std::array<std::int32_t, 6>{1, 22, 333, 4444, 77, 77}));

  // More fields than words, and an offset.
  std::array<std::int32_t, 2> two{};
  SelectDef("xx" + text, 40, 2, two);
  EXPECT_EQ(two, (std::array<std::int32_t, 2>{1, 22}));

  // A length that claims more than the text holds stops at the text's end.
  words.fill(77);
  SelectDef(text, 1000, 20, words);
  EXPECT_EQ(words, (std::array<std::int32_t, 6>{333, 4444, 77, 77, 77, 77}));
}

TEST(SelectPole, StoresTheIntegersAsFloats) {
  std::array<float, 3> values{};
  SelectPole("     -9999       877        25", 30, 0, values);
  EXPECT_EQ(values, (std::array<float, 3>{-9999.0f, 877.0f, 25.0f}));
}

// Fields in a row are read by a quicker path for the server's own layout;
// every field must still read as decodeField reads it alone.
TEST(SelectDef, ReadsEveryFieldAsDecodeFieldDoes) {
  const std::vector<std::string> fields = {
      "     -9999", "         0", "0000000123", "  +45     ",  "\t\n 7      ",
      "12ab345678", "abc       ", "-         ", " - 5      ",  "          ",
      "9999999999", "-999999999", "2147483648", "2147483647",  "        +7",
      "      --12", "   12 34  ", "        -0", "    1\r    ", "+000000001"};
  std::string text;
  for (const std::string& field : fields) {
    ASSERT_EQ(field.size(), 10u) << field;
    text += field;
  }
  std::vector<std::int32_t> words(fields.size(), 77);
  SelectDef(text, static_cast<std::int32_t>(text.size()), 0, words);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    SCOPED_TRACE("[" + fields[i] + "]");
    EXPECT_EQ(words[i], decodeField(fields[i]));
  }
}

// A value's bits: a field "-0" reads as 0, which must not become -0.0f.
std::uint32_t bitsOf(float value) { return std::bit_cast<std::uint32_t>(value); }

// Random fields, most in the form the server writes (blanks, an optional sign, up to ten
// digits, leading zeros too), the others with characters next to the digits and the sign in
// the character table, blanks inside or after the digits, or a lone sign.
std::string randomField(std::mt19937& random) {
  const auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  std::string field(10, ' ');
  const int digits = 1 + below(10);
  for (int i = 10 - digits; i < 10; ++i) field[i] = static_cast<char>('0' + below(10));
  if (digits < 10 && below(3) == 0) field[9 - digits] = below(2) == 0 ? '-' : '+';
  if (below(4) == 0) {
    static constexpr char kOdd[] = {'/', ':', '?', '*', ',', '.', '\t', ' ', '-', '+', '0'};
    field[static_cast<std::size_t>(below(10))] = kOdd[below(sizeof kOdd)];
  }
  return field;
}

// Four fields at once read every field as decodeField reads it alone, and take every quadruple
// in the server's form (so the quick path is not merely declined).
TEST(DecodeFieldRun, AgreesWithDecodeFieldOrDeclines) {
  if (!fourFieldsAtOnce()) GTEST_SKIP() << "no 256-bit vectors on this processor";
  std::mt19937 random(7);
  const auto written = [](const std::string& field) {
    std::size_t i = field.find_first_not_of(' ');
    if (i != std::string::npos && (field[i] == '-' || field[i] == '+')) ++i;
    return i < field.size() && field.find_first_not_of("0123456789", i) == std::string::npos;
  };
  int taken = 0;
  int declined = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string text = "######";  // the bytes read before the first field
    bool allWritten = true;
    for (int k = 0; k < 4; ++k) {
      const std::string field = randomField(random);
      allWritten = allWritten && written(field);
      text += field;
    }
    std::array<float, 4> values{-1, -1, -1, -1};
    const bool took = decodeFieldRun(text.data() + kBytesBeforeFourFields, 4, values.data()) == 4;
    ASSERT_EQ(took, allWritten) << text;
    if (!took) {
      EXPECT_EQ(values, (std::array<float, 4>{-1, -1, -1, -1}));
      ++declined;
      continue;
    }
    ++taken;
    for (std::size_t k = 0; k < 4; ++k) {
      const std::string_view field(text.data() + kBytesBeforeFourFields + 10 * k, 10);
      ASSERT_EQ(bitsOf(values[k]), bitsOf(static_cast<float>(decodeField(field))))
          << "[" << field << "]";
    }
  }
  EXPECT_GT(taken, 1000);
  EXPECT_GT(declined, 1000);
}

// Whatever path a field takes, at any offset and with any remainder, SelectPole stores what
// decodeField reads, and stops at the output's and the text's end.
TEST(SelectPole, ReadsRandomFieldsAsDecodeFieldDoes) {
  std::mt19937 random(11);
  for (std::size_t offset : {0, 3, 6, 16, 17}) {
    for (std::size_t fields : {0, 1, 3, 4, 7, 8, 41}) {
      std::string text(offset, '7');
      for (std::size_t k = 0; k < fields; ++k) text += randomField(random);
      text += "123";  // a remainder shorter than a field
      std::vector<float> values(fields + 2, 0.5f);
      SelectPole(text, static_cast<std::int32_t>(text.size() - offset),
                 static_cast<std::int32_t>(offset), values);
      for (std::size_t k = 0; k < fields; ++k) {
        const std::string_view field(text.data() + offset + 10 * k, 10);
        ASSERT_EQ(bitsOf(values[k]), bitsOf(static_cast<float>(decodeField(field))))
            << "offset " << offset << " field " << k << " [" << field << "]";
      }
      EXPECT_EQ(values[fields], 0.5f);
      std::vector<float> fewer(fields / 2, 0.5f);
      SelectPole(text, static_cast<std::int32_t>(text.size() - offset),
                 static_cast<std::int32_t>(offset), fewer);
      EXPECT_TRUE(std::equal(fewer.begin(), fewer.end(), values.begin()));
    }
  }
}

// A declaration with the words ChangeAccuracy reads.
std::vector<std::int32_t> declaration(std::int32_t fields, std::int32_t records, std::int32_t kind,
                                      std::int32_t decimals, std::int32_t fieldRecords) {
  std::vector<std::int32_t> words(60, 0);
  words[kWordFields - 1] = fields;
  words[kWordRecords - 1] = records;
  words[kWordValueKind - 1] = kind;
  words[kWordDecimals - 1] = decimals;
  words[kWordFieldRecords - 1] = fieldRecords;
  return words;
}

TEST(ChangeAccuracy, RescalesOnlyScaledIntegersThatWereReceived) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> declaration;
    std::size_t received;  // values passed; the array behind holds 4
    std::array<float, 4> expected;
  };
  const Case kCases[] = {
      {"one decimal", declaration(2, 2, 5, 1, 0), 4, {12.3f, -999.9f, 2.5f, 0.0f}},
      {"not scaled integers", declaration(2, 2, 3, 1, 0), 4, {123, -9999, 25, 0}},
      {"no decimals", declaration(2, 2, 5, 0, 0), 4, {123, -9999, 25, 0}},
      {"word 36 counts when positive", declaration(1, 4, 5, 1, 2), 4, {12.3f, -999.9f, 25, 0}},
      {"negative word 36", declaration(2, 2, 5, 1, -1), 4, {123, -9999, 25, 0}},
      {"fewer received than declared", declaration(2, 2, 5, 1, 0), 2, {12.3f, -999.9f, 25, 0}},
      {"nine decimals", declaration(1, 1, 5, 9, 0), 4, {123e-9f, -9999, 25, 0}},
      {"ten decimals", declaration(2, 2, 5, 10, 0), 4, {123, -9999, 25, 0}},
      {"negative decimals", declaration(2, 2, 5, -1, 0), 4, {123, -9999, 25, 0}},
      {"short declaration", std::vector<std::int32_t>(20, 5), 4, {123, -9999, 25, 0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::array<float, 4> values{123, -9999, 25, 0};
    ChangeAccuracy(c.declaration, std::span<float>(values.data(), c.received));
    EXPECT_EQ(values, c.expected);
  }
}

}  // namespace
}  // namespace remdb
