#include "meshfill/number_text.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <system_error>

#include "common/ascii.h"

namespace meshfill {

using common::isDigit;

std::optional<double> readDouble(const char* text) {
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  if (end == text) return std::nullopt;
  return value;
}

std::optional<double> readNumberAt(const char* text, const char* end, const char*& stop) {
  // from_chars rounds correctly like strtod, and stops where it stops on a decimal number, but
  // knows no '+' and reads "0x1p3" as 0. It is asked only about a sign followed by a digit or
  // a point and not by "0x"; anything it does not take as a number in range goes to strtod,
  // which then gives the answer: no number, a hexadecimal or inf/nan spelling, or a value that
  // overflows or underflows, which strtod turns into infinity or zero and from_chars refuses.
  const char* p = text;
  bool negative = false;
  if (p != end && (*p == '-' || *p == '+')) {
    negative = *p == '-';
    ++p;
  }
  // *end is a NUL, so p[1] may be read even at the last character.
  if (p != end && (isDigit(*p) || *p == '.') && !(p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))) {
    double value = 0.0;
    const std::from_chars_result read = std::from_chars(p, end, value);
    if (read.ec == std::errc()) {
      stop = read.ptr;
      return negative ? -value : value;
    }
  }
  char* strtodStop = nullptr;
  const double value = std::strtod(text, &strtodStop);
  if (strtodStop == text) return std::nullopt;
  stop = strtodStop;
  return value;
}

namespace {

// value = mantissa * 2^exponent, exactly, for a finite value.
struct Binary {
  bool negative;
  std::uint64_t mantissa;
  int exponent;
};

Binary splitDouble(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0) return {(bits >> 63) != 0, fraction, -1074};
  return {(bits >> 63) != 0, fraction | (std::uint64_t{1} << 52), biased - 1075};
}

}  // namespace

char* appendFixed(char* out, double value) {
  // The common case without the general conversion: value * 10^6 is formed exactly in 128
  // bits (mantissa < 2^53, 10^6 < 2^20) and rounded to an integer half to even, as the
  // general conversion rounds the exact binary value. Values of 2^44 and more, infinities and
  // NaNs go the general way; below that the shift is at least 9 and the quotient fits 64 bits.
  if (std::isfinite(value)) {
    const Binary binary = splitDouble(value);
    if (binary.exponent <= -9) {
      using u128 = unsigned __int128;
      const u128 scaled = static_cast<u128>(binary.mantissa) * 1000000u;
      const int shift = -binary.exponent;
      std::uint64_t units = 0;  // value * 10^6, rounded
      if (shift < 128) {
        units = static_cast<std::uint64_t>(scaled >> shift);
        const u128 rest = scaled & ((u128{1} << shift) - 1);
        const u128 half = u128{1} << (shift - 1);
        if (rest > half || (rest == half && (units & 1) != 0)) ++units;
      }  // else scaled < 2^73 <= half: rounds to 0
      if (binary.negative) *out++ = '-';
      out = std::to_chars(out, out + kMaxFixedLength, units / 1000000).ptr;
      *out++ = '.';
      std::uint64_t decimals = units % 1000000;
      for (int i = 6; i-- > 0;) {
        out[i] = static_cast<char>('0' + decimals % 10);
        decimals /= 10;
      }
      return out + 6;
    }
  }
  return std::to_chars(out, out + kMaxFixedLength, value, std::chars_format::fixed, 6).ptr;
}

std::string formatFixed(double value) {
  char text[kMaxFixedLength];
  return std::string(text, appendFixed(text, value));
}

}  // namespace meshfill
