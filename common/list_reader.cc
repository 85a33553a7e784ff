#include "common/list_reader.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "common/ascii.h"
#include "common/mod_errors.h"

namespace common {
namespace {

// Integers below 10^15 and the powers of ten up to 10^15 are exact doubles.
constexpr std::size_t kExactDigits = 15;
constexpr double kPowersOfTen[kExactDigits + 1] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Splits the next token off line at pos; a token ends at a blank or a comma.
// Between two tokens stand blanks and at most one comma. Returns false when
// the line holds no further token; sets malformed for an empty value (two
// commas, or a comma at the start of the record's values).
bool nextToken(std::string_view line, std::size_t& pos, std::string_view& token, bool& malformed) {
  while (pos < line.size() && isBlank(line[pos])) ++pos;
  if (pos < line.size() && line[pos] == ',') {
    malformed = true;
    return false;
  }
  if (pos >= line.size()) return false;
  const std::size_t start = pos;
  while (pos < line.size() && !isBlank(line[pos]) && line[pos] != ',') ++pos;
  token = line.substr(start, pos - start);
  // Consume the separator: blanks, then at most one comma, then blanks.
  while (pos < line.size() && isBlank(line[pos])) ++pos;
  if (pos < line.size() && line[pos] == ',') {
    ++pos;
    while (pos < line.size() && isBlank(line[pos])) ++pos;
    // A comma directly followed by another comma or the end of line is an empty value.
    if (pos < line.size() && line[pos] == ',') malformed = true;
  }
  return true;
}

}  // namespace

int parseListInteger(std::string_view token, std::int32_t& value) {
  if (!token.empty() && token.front() == '+') token.remove_prefix(1);
  if (token.empty()) return kBadNumber;
  std::int32_t parsed = 0;
  const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), parsed);
  if (error == std::errc::result_out_of_range) return kOutOfRange;
  if (error != std::errc()) return kBadNumber;
  if (end != token.data() + token.size()) {
    // 5. or 5e3 or 5.0: a number, but not an integer.
    double ignored = 0;
    return parseListReal(token, ignored) == 0 ? kNotAnInteger : kBadNumber;
  }
  value = parsed;
  return 0;
}

int parseListReal(std::string_view token, double& value) {
  bool negative = false;
  if (!token.empty() && (token.front() == '+' || token.front() == '-')) {
    negative = token.front() == '-';
    token.remove_prefix(1);
  }
  if (token.empty()) return kBadNumber;
  if (equalsIgnoringCase(token, "nan")) {
    value = std::numeric_limits<double>::quiet_NaN();
    return 0;
  }
  if (equalsIgnoringCase(token, "inf") || equalsIgnoringCase(token, "infinity")) {
    value = negative ? -std::numeric_limits<double>::infinity()
                     : std::numeric_limits<double>::infinity();
    return 0;
  }
  // Digits, at most one point, then an optional exponent E/D with a sign and digits.
  std::size_t i = 0;
  std::size_t digits = 0;
  while (i < token.size() && token[i] >= '0' && token[i] <= '9') ++i, ++digits;
  if (i < token.size() && token[i] == '.') {
    ++i;
    while (i < token.size() && token[i] >= '0' && token[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return kBadNumber;
  const std::size_t exponentAt = i;
  bool negativeExponent = false;
  if (i < token.size()) {
    const char e = token[i];
    if (e != 'e' && e != 'E' && e != 'd' && e != 'D') return kBadNumber;
    ++i;
    if (i < token.size() && (token[i] == '+' || token[i] == '-'))
      negativeExponent = token[i++] == '-';
    std::size_t exponentDigits = 0;
    while (i < token.size() && token[i] >= '0' && token[i] <= '9') ++i, ++exponentDigits;
    if (exponentDigits == 0 || i != token.size()) return kBadNumber;
  }
  if (exponentAt == token.size() && digits <= kExactDigits) {
    // Up to 15 digits and no exponent, the number is m / 10^k with m and 10^k
    // exact doubles, and one IEEE division rounds that quotient correctly:
    // the value the full conversion gives, at a fraction of its cost.
    std::uint64_t mantissa = 0;
    std::size_t decimals = 0;
    bool afterPoint = false;
    for (const char c : token) {
      if (c == '.') {
        afterPoint = true;
        continue;
      }
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
      if (afterPoint) ++decimals;
    }
    const double parsed = static_cast<double>(mantissa) / kPowersOfTen[decimals];
    value = negative ? -parsed : parsed;
    return 0;
  }
  // The conversion reads the E form itself; only the D form is spelt anew.
  std::string_view number = token;
  std::string spelt;
  if (exponentAt < token.size() && (token[exponentAt] == 'd' || token[exponentAt] == 'D')) {
    spelt.assign(token);
    spelt[exponentAt] = 'e';
    number = spelt;
  }
  double parsed = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), parsed);
  if (end != number.data() + number.size()) return kBadNumber;
  if (error == std::errc::result_out_of_range) {
    // Overflow gives an infinity, underflow a zero, as the conversion rounds.
    parsed = negativeExponent ? 0.0 : std::numeric_limits<double>::infinity();
  } else if (error != std::errc()) {
    return kBadNumber;
  }
  value = negative ? -parsed : parsed;
  return 0;
}

int ListReader::skipLine() { return file_.readLine(line_); }

int ListReader::readRecord(std::span<const ListItem> items) {
  std::size_t filled = 0;
  while (filled < items.size()) {
    const int status = file_.readLine(line_);
    if (status != 0) return status;
    std::size_t pos = 0;
    std::string_view token;
    bool malformed = false;
    while (filled < items.size() && nextToken(line_, pos, token, malformed)) {
      const ListItem& item = items[filled];
      const int parsed = item.integer != nullptr ? parseListInteger(token, *item.integer)
                                                 : parseListReal(token, *item.real);
      if (parsed != 0) return parsed;
      ++filled;
      if (malformed && filled < items.size()) return kBadNumber;
    }
    if (malformed && filled < items.size()) return kBadNumber;
  }
  return 0;
}

}  // namespace common
