// The marker of a missing value: in the reports the server sends, in the
// loader's observations, in the model input file and in the model's station
// arrays.
#pragma once

namespace common {

inline constexpr double kMissingValue = -9999.0;

// The marker is an exact value that travels unchanged through the wire's
// integers, the widening to double and the model input file's three decimals,
// so it is compared exactly.
inline bool isMissing(double value) { return value == kMissingValue; }

}  // namespace common
