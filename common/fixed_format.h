// Fixed-width numbers for the file layouts and settings echoes. A value that
// does not fit its field is written as asterisks filling the field.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace common {

// The width of every field of the system's two tables, the model input and the result table,
// whose columns line up alike.
inline constexpr int kTableFieldWidth = 10;

// Fixed-point, right-aligned in width characters with decimals decimals
// (Fw.d). Not-a-number is written "NaN", infinities "Infinity"/"-Infinity"
// (or "Inf" when the field is too narrow), right-aligned: the spellings the
// free-form reader accepts.
std::string fixedReal(double value, int width, int decimals);

// Integer right-aligned in width characters (Iw).
std::string fixedInt(std::int64_t value, int width);

// The same fields appended to out, for writers of many numbers that build
// their lines in one reused string.
void appendFixedReal(std::string& out, double value, int width, int decimals);
void appendFixedInt(std::string& out, std::int64_t value, int width);

// The same fields written over the width characters at field (none when width is 0 or less),
// for writers that lay out whole lines themselves.
void putFixedReal(char* field, double value, int width, int decimals);
void putFixedInt(char* field, std::int64_t value, int width);

// Integer in exactly digits digits with leading zeros (Iw.w); a negative value
// or one with more digits is written as asterisks.
std::string zeroPaddedInt(std::int64_t value, int digits);

// Text right-aligned in width characters; a longer text is cut to its first
// width characters.
std::string rightAligned(std::string_view text, int width);

// Writes "name = value" and a line break to standard output (settings echo).
void echoSetting(std::string_view name, std::string_view value);

}  // namespace common
