#include "common/ascii.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace common {
namespace {

// In the "C" locale the classes are those of <cctype>, for every byte (the high half included,
// which a plain char holds as negative values).
TEST(Ascii, ClassesAreThoseOfTheCLocale) {
  for (int byte = 0; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    const char c = static_cast<char>(byte);
    EXPECT_EQ(isSpace(c), std::isspace(byte) != 0);
    EXPECT_EQ(isDigit(c), std::isdigit(byte) != 0);
    EXPECT_EQ(toLower(c), static_cast<char>(std::tolower(byte)));
  }
}

TEST(Ascii, EqualsIgnoringCaseFoldsBothSides) {
  const struct {
    const char* a;
    const char* b;
    bool equal;
  } kCases[] = {
      {"nan", "nan", true},       {"NaN", "nan", true},
      {"nan", "NAN", true},       {"&Barucalc", "&BARUCALC", true},
      {"inf", "infinity", false}, {"", "", true},
      {"a_1", "A_1", true},       {"@", "`", false},
      {"[", "{", false},          {"\xC4", "\xE4", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(equalsIgnoringCase(c.a, c.b), c.equal);
    EXPECT_EQ(equalsIgnoringCase(c.b, c.a), c.equal);
  }
  static_assert(equalsIgnoringCase("Infinity", "INFINITY"));
}

}  // namespace
}  // namespace common
