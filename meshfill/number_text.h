// Numbers as the point, grid and destination files hold them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace meshfill {

// The number at the start of a text, read the way "%lf" reads it: leading white space is
// skipped, anything after the number is ignored, hexadecimal and "nan"/"inf" spellings count.
// Empty when the text does not begin with a number. (The eps argument is read this way.)
std::optional<double> readDouble(const char* text);

// The number that begins right at text, no white space skipped, read as strtod reads it: a
// sign, then a decimal, hexadecimal, "inf" or "nan" spelling. On success stop is where its
// text ends; the caller decides what may follow. *end must be a NUL: the number ends there at
// the latest. The plain decimal form takes a fast path with the same correctly rounded result;
// every other form goes to strtod, so both accept, reject, round and stop alike.
std::optional<double> readNumberAt(const char* text, const char* end, const char*& stop);

// Room enough for any double in "%f" form: the largest has 309 digits before the point.
inline constexpr std::size_t kMaxFixedLength = 400;

// Writes the value in "%f" form (fixed point with six decimals) at out, which has room for
// kMaxFixedLength characters, and returns the end of the text. No NUL is written.
char* appendFixed(char* out, double value);

// The value in "%f" form.
std::string formatFixed(double value);

}  // namespace meshfill
