#include "common/fixed_format.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <iostream>

namespace common {
namespace {

std::size_t fieldWidth(int width) { return static_cast<std::size_t>(width < 0 ? 0 : width); }

void appendStars(std::string& out, int width) { out.append(fieldWidth(width), '*'); }

// Right-aligns text in the field, or fills the field with asterisks when the
// text is longer.
void appendFitted(std::string& out, std::string_view text, int width) {
  const std::size_t w = fieldWidth(width);
  if (text.size() > w) {
    out.append(w, '*');
    return;
  }
  out.append(w - text.size(), ' ');
  out.append(text);
}

// The text of "%.*f" for a value whose scaled magnitude lies far from a tie: fewer than a
// billion before the point and at most six decimals, so that value * 10^decimals is within 0.11
// of the exact product; when that is within 0.25 of a whole number, the exact product is within
// 0.36 of it and rounds to it too. False (nothing written) for every other value, which the
// general conversion then writes. The sign is the value's own, as "%f" writes "-0.000".
bool fixedNearWhole(double value, int decimals, char* bufferEnd, char*& textStart) {
  static constexpr double kScale[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
  if (decimals < 0 || decimals > 6 || !(std::fabs(value) < 1e9)) return false;
  const double scaled = std::fabs(value) * kScale[decimals];
  const double nearest = std::nearbyint(scaled);
  if (!(std::fabs(scaled - nearest) < 0.25)) return false;
  auto digits = static_cast<std::uint64_t>(nearest);
  char* p = bufferEnd;
  for (int written = 0; digits != 0 || written <= decimals; ++written) {
    if (written == decimals && decimals > 0) *--p = '.';
    *--p = static_cast<char>('0' + digits % 10);
    digits /= 10;
  }
  if (std::signbit(value)) *--p = '-';
  textStart = p;
  return true;
}

}  // namespace

std::string rightAligned(std::string_view text, int width) {
  const std::size_t w = fieldWidth(width);
  if (text.size() >= w) return std::string(text.substr(0, w));
  return std::string(w - text.size(), ' ') + std::string(text);
}

void appendFixedReal(std::string& out, double value, int width, int decimals) {
  if (std::isnan(value)) return appendFitted(out, "NaN", width);
  if (std::isinf(value)) {
    const std::string_view longName = value < 0 ? "-Infinity" : "Infinity";
    const std::string_view shortName = value < 0 ? "-Inf" : "Inf";
    return appendFitted(out, static_cast<int>(longName.size()) <= width ? longName : shortName,
                        width);
  }
  // Most values of the tables have few digits and lie far from a tie.
  char shortText[32];
  char* shortStart = nullptr;
  if (fixedNearWhole(value, decimals, shortText + sizeof shortText, shortStart)) {
    return appendFitted(out, std::string_view(shortStart, shortText + sizeof shortText), width);
  }
  // std::to_chars with a precision gives the digits of printf's "%.*f" in the
  // C locale (the exact decimal value, correctly rounded), without its cost.
  // A text of 400 characters or more is written as asterisks.
  char buffer[400];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer - 1, value,
                                          std::chars_format::fixed, decimals < 0 ? 6 : decimals);
  if (error != std::errc()) return appendStars(out, width);
  appendFitted(out, std::string_view(buffer, static_cast<std::size_t>(end - buffer)), width);
}

void appendFixedInt(std::string& out, std::int64_t value, int width) {
  char buffer[24];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (error != std::errc()) return appendStars(out, width);
  appendFitted(out, std::string_view(buffer, static_cast<std::size_t>(end - buffer)), width);
}

std::string fixedReal(double value, int width, int decimals) {
  std::string out;
  appendFixedReal(out, value, width, decimals);
  return out;
}

std::string fixedInt(std::int64_t value, int width) {
  std::string out;
  appendFixedInt(out, value, width);
  return out;
}

std::string zeroPaddedInt(std::int64_t value, int digits) {
  std::string stars;
  appendStars(stars, digits);
  if (value < 0) return stars;
  std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) > digits) return stars;
  return std::string(static_cast<std::size_t>(digits) - text.size(), '0') + text;
}

void echoSetting(std::string_view name, std::string_view value) {
  std::cout << name << " = " << value << '\n';
}

}  // namespace common
