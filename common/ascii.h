// Character classes and case folding of plain ASCII, for the files and the wire the programs
// read. The <cctype> functions follow the locale, and a locale must not change what a settings
// file or a server's answer means; they also take an int that a negative char makes undefined.
#pragma once

#include <cstddef>
#include <string_view>

namespace common {

// The six characters isspace() takes in the "C" locale.
constexpr bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

constexpr char toLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Equal once the ASCII letters of both are folded to lower case; other bytes must match.
constexpr bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (toLower(a[i]) != toLower(b[i])) return false;
  }
  return true;
}

}  // namespace common
