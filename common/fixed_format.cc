#include "common/fixed_format.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iostream>

namespace common {
namespace {

std::size_t fieldWidth(int width) { return static_cast<std::size_t>(width < 0 ? 0 : width); }

// A field of w characters that its number does not fit.
void putStars(char* field, std::size_t w) { std::memset(field, '*', w); }

// Right-aligns text in the w characters at field, or fills them with asterisks when the text
// is longer.
void putFitted(char* field, std::size_t w, std::string_view text) {
  if (text.size() > w) return putStars(field, w);
  std::memset(field, ' ', w - text.size());
  std::memcpy(field + (w - text.size()), text.data(), text.size());
}

// Room for the text of any field: a longer one is written as asterisks.
constexpr std::size_t kLongestText = 400;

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

void putFixedReal(char* field, double value, int width, int decimals) {
  const std::size_t w = fieldWidth(width);
  if (std::isnan(value)) return putFitted(field, w, "NaN");
  if (std::isinf(value)) {
    const std::string_view longName = value < 0 ? "-Infinity" : "Infinity";
    const std::string_view shortName = value < 0 ? "-Inf" : "Inf";
    return putFitted(field, w, longName.size() <= w ? longName : shortName);
  }
  char buffer[kLongestText];
  char* const bufferEnd = buffer + sizeof buffer;
  // Most values of the tables have few digits and lie far from a tie.
  char* start = nullptr;
  if (fixedNearWhole(value, decimals, bufferEnd, start)) {
    return putFitted(field, w,
                     std::string_view(start, static_cast<std::size_t>(bufferEnd - start)));
  }
  // std::to_chars with a precision gives the digits of printf's "%.*f" in the
  // C locale (the exact decimal value, correctly rounded), without its cost.
  const auto [end, error] = std::to_chars(buffer, bufferEnd - 1, value, std::chars_format::fixed,
                                          decimals < 0 ? 6 : decimals);
  if (error != std::errc()) return putStars(field, w);
  putFitted(field, w, std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

void putFixedInt(char* field, std::int64_t value, int width) {
  char buffer[24];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (error != std::errc()) return putStars(field, fieldWidth(width));
  putFitted(field, fieldWidth(width),
            std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

void appendFixedReal(std::string& out, double value, int width, int decimals) {
  const std::size_t at = out.size();
  out.resize(at + fieldWidth(width));
  putFixedReal(out.data() + at, value, width, decimals);
}

void appendFixedInt(std::string& out, std::int64_t value, int width) {
  const std::size_t at = out.size();
  out.resize(at + fieldWidth(width));
  putFixedInt(out.data() + at, value, width);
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
  const std::string stars(fieldWidth(digits), '*');
  if (value < 0) return stars;
  std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) > digits) return stars;
  return std::string(static_cast<std::size_t>(digits) - text.size(), '0') + text;
}

void echoSetting(std::string_view name, std::string_view value) {
  std::cout << name << " = " << value << '\n';
}

}  // namespace common
