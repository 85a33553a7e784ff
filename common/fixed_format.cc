#include "common/fixed_format.h"

#include <cmath>
#include <cstdio>
#include <iostream>

namespace common {
namespace {

std::string stars(int width) { return std::string(static_cast<std::size_t>(width), '*'); }

std::string fitted(std::string text, int width) {
  if (static_cast<int>(text.size()) > width) return stars(width);
  return rightAligned(text, width);
}

}  // namespace

std::string rightAligned(std::string_view text, int width) {
  const std::size_t w = static_cast<std::size_t>(width < 0 ? 0 : width);
  if (text.size() >= w) return std::string(text.substr(0, w));
  return std::string(w - text.size(), ' ') + std::string(text);
}

std::string fixedReal(double value, int width, int decimals) {
  if (std::isnan(value)) return fitted("NaN", width);
  if (std::isinf(value)) {
    const char* longName = value < 0 ? "-Infinity" : "Infinity";
    const char* shortName = value < 0 ? "-Inf" : "Inf";
    if (static_cast<int>(std::char_traits<char>::length(longName)) <= width)
      return rightAligned(longName, width);
    return fitted(shortName, width);
  }
  char buffer[400];
  const int length = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  if (length < 0 || length >= static_cast<int>(sizeof buffer)) return stars(width);
  return fitted(std::string(buffer, static_cast<std::size_t>(length)), width);
}

std::string fixedInt(std::int64_t value, int width) { return fitted(std::to_string(value), width); }

std::string zeroPaddedInt(std::int64_t value, int digits) {
  if (value < 0) return stars(digits);
  std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) > digits) return stars(digits);
  return std::string(static_cast<std::size_t>(digits) - text.size(), '0') + text;
}

void echoSetting(std::string_view name, std::string_view value) {
  std::cout << name << " = " << value << '\n';
}

}  // namespace common
