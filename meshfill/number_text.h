// Numbers as the point, grid and destination files hold them: one per line.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace meshfill {

// The number at the start of a line, read the way "%lf" reads it: leading white space is
// skipped, anything after the number is ignored, hexadecimal and "nan"/"inf" spellings count.
// Empty when the line does not begin with a number.
std::optional<double> readDouble(const char* line);

// The same for a line of known length; line[length] must be a NUL. The plain decimal form
// takes a fast path with the same correctly rounded result; every other form goes the way
// above, so both functions accept, reject and round every line alike.
std::optional<double> readDouble(const char* line, std::size_t length);

// The same for an integer ("%d"); empty also when it does not fit in 32 bits.
std::optional<int> readInt(const char* line);

// Room enough for any double in "%f" form: the largest has 309 digits before the point.
inline constexpr std::size_t kMaxFixedLength = 400;

// Writes the value in "%f" form (fixed point with six decimals) at out, which has room for
// kMaxFixedLength characters, and returns the end of the text. No NUL is written.
char* appendFixed(char* out, double value);

// The value in "%f" form.
std::string formatFixed(double value);

}  // namespace meshfill
