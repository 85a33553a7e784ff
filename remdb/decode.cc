// Numeric text fields of declarations and values, and the rescaling of
// scaled integers.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "common/ascii.h"
#include "remdb/client.h"
#include "remdb/four_fields.h"

namespace remdb {
namespace {

using common::isDigit;
using common::isSpace;

// Blanks at the start of a field. Most fields are mostly blanks, so the first
// eight characters are looked at in one word.
int leadingBlanks(const char* field) {
  static_assert(kFieldWidth >= 8);
  int i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::uint64_t word = 0;
    std::memcpy(&word, field, sizeof word);
    const std::uint64_t other = word ^ 0x2020202020202020ull;  // zero bytes were blanks
    if (other != 0) return std::countr_zero(other) / 8;
    i = 8;
  }
  while (i < kFieldWidth && field[i] == ' ') ++i;
  return i;
}

// A field as the server writes it: blanks, an optional sign, then digits up
// to the field's end. Gives false for any other form, which the general rules
// of decodeField then read; the two agree on every field of this form.
bool decodeWrittenField(const char* field, std::int32_t& value) {
  static_assert(kFieldWidth <= 18, "ten digits and more must not overflow 64 bits");
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
  int i = leadingBlanks(field);
  bool negative = false;
  if (i < kFieldWidth && (field[i] == '-' || field[i] == '+')) {
    negative = field[i] == '-';
    ++i;
  }
  if (i == kFieldWidth) return false;
  std::int64_t magnitude = 0;
  for (; i < kFieldWidth; ++i) {
    const unsigned digit = static_cast<unsigned char>(field[i]) - static_cast<unsigned>('0');
    if (digit > 9) return false;
    magnitude = magnitude * 10 + digit;
  }
  const std::int64_t signed_ = negative ? -magnitude : magnitude;
  value = static_cast<std::int32_t>(std::clamp(signed_, kMin, kMax));
  return true;
}

// One field at start, which lies within text.
std::int32_t fieldValue(std::string_view text, std::size_t start) {
  std::int32_t value = 0;
  if (!decodeWrittenField(text.data() + start, value)) {
    value = decodeField(text.substr(start, kFieldWidth));
  }
  return value;
}

template <typename T>
void selectFields(std::string_view text, std::int32_t length, std::int32_t offset,
                  std::span<T> out) {
  if (length <= 0 || offset < 0) return;
  const std::size_t begin = static_cast<std::size_t>(offset);
  if (begin > text.size()) return;
  // Fields past the output or past the text's end are not read.
  const std::size_t count = std::min({static_cast<std::size_t>(length / kFieldWidth), out.size(),
                                      (text.size() - begin) / kFieldWidth});
  std::size_t i = 0;
  if constexpr (std::is_same_v<T, float>) {
    if (begin >= kBytesBeforeFourFields && fourFieldsAtOnce()) {
      while (i + 4 <= count) {
        i += decodeFieldRun(text.data() + begin + i * kFieldWidth, count - i, &out[i]);
        // Four fields not in the server's form are read one by one.
        for (const std::size_t end = std::min(i + 4, count); i < end; ++i) {
          out[i] = static_cast<T>(fieldValue(text, begin + i * kFieldWidth));
        }
      }
    }
  }
  for (; i < count; ++i) out[i] = static_cast<T>(fieldValue(text, begin + i * kFieldWidth));
}

}  // namespace

std::int32_t decodeField(std::string_view field) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
  std::size_t i = 0;
  while (i < field.size() && isSpace(field[i])) ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
    negative = field[i] == '-';
    ++i;
  }
  // Accumulate the magnitude with a ceiling, so a long digit run cannot overflow.
  std::int64_t magnitude = 0;
  for (; i < field.size() && isDigit(field[i]); ++i) {
    if (magnitude <= kMax + 1) magnitude = magnitude * 10 + (field[i] - '0');
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value > kMax) return static_cast<std::int32_t>(kMax);
  if (value < kMin) return static_cast<std::int32_t>(kMin);
  return static_cast<std::int32_t>(value);
}

void SelectDef(std::string_view text, std::int32_t length, std::int32_t offset,
               std::span<std::int32_t> words) {
  selectFields(text, length, offset, words);
}

void SelectPole(std::string_view text, std::int32_t length, std::int32_t offset,
                std::span<float> values) {
  selectFields(text, length, offset, values);
}

void ChangeAccuracy(std::span<const std::int32_t> declaration, std::span<float> values) {
  const auto word = [&](int number) -> std::int64_t {
    const std::size_t index = static_cast<std::size_t>(number - 1);
    return index < declaration.size() ? declaration[index] : 0;
  };
  const std::int64_t fieldRecords = word(kWordFieldRecords);
  if (fieldRecords < 0) return;
  const std::int64_t records = fieldRecords == 0 ? word(kWordRecords) : fieldRecords;
  const std::int64_t claimed = word(kWordFields) * records;
  if (word(kWordValueKind) != kScaledIntegers) return;
  // A negative power truncates to 0.
  const std::int64_t decimals = word(kWordDecimals);
  if (decimals < 0 || decimals > kMostDecimals) return;
  const auto accur = static_cast<std::int32_t>(std::pow(10.0, static_cast<double>(decimals)));
  // Dividing by 1 changes no value; with no decimals the pass over megabytes is left out.
  if (accur == 1) return;
  const float divisor = static_cast<float>(accur);
  const std::int64_t count =
      std::min<std::int64_t>(claimed, static_cast<std::int64_t>(values.size()));
  for (std::int64_t i = 0; i < count; ++i) values[static_cast<std::size_t>(i)] /= divisor;
}

}  // namespace remdb
