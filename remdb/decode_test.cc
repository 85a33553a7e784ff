#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "remdb/client.h"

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

// A declaration with the words ChangeAccuracy reads.
std::vector<std::int32_t> declaration(std::int32_t fields, std::int32_t records,
                                      std::int32_t kind, std::int32_t decimals,
                                      std::int32_t fieldRecords) {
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
