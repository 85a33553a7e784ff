// Numeric text fields of declarations and values, and the rescaling of
// scaled integers.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "remdb/client.h"

namespace remdb {
namespace {

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

template <typename T>
void selectFields(std::string_view text, std::int32_t length, std::int32_t offset,
                  std::span<T> out) {
  if (length <= 0 || offset < 0) return;
  const std::size_t count = static_cast<std::size_t>(length / kFieldWidth);
  for (std::size_t i = 0; i < count && i < out.size(); ++i) {
    const std::size_t start = static_cast<std::size_t>(offset) + i * kFieldWidth;
    if (start + kFieldWidth > text.size()) return;
    out[i] = static_cast<T>(decodeField(text.substr(start, kFieldWidth)));
  }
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
  // 10^10 does not fit the 32-bit divisor, and a negative power truncates to 0.
  const std::int64_t decimals = word(kWordDecimals);
  if (decimals < 0 || decimals > 9) return;
  const auto accur = static_cast<std::int32_t>(std::pow(10.0, static_cast<double>(decimals)));
  const float divisor = static_cast<float>(accur);
  const std::int64_t count = std::min<std::int64_t>(claimed, static_cast<std::int64_t>(values.size()));
  for (std::int64_t i = 0; i < count; ++i) values[static_cast<std::size_t>(i)] /= divisor;
}

}  // namespace remdb
