/*
 * Reduces a profile to its totals and writes numbers as text, either exactly or with fixed
 * decimals.
 */
#include "tools/baruhist/profile_summary.h"

#include <charconv>
#include <cmath>

#include "barucalc/history.h"
#include "barucalc/mod_snowdepthconst.h"
#include "common/fixed_format.h"

namespace baruhist {

// Densities 120 and 250 with modes 1 and 0 sum to 370, which gives swe 3.7, rho 185 and coldShare
// 0.5.
ProfileSummary summarizeProfile(std::span<const double> profile) {
  ProfileSummary summary;
  constexpr std::size_t kPerCell = barucalc::kHistoryValuesPerCell;
  summary.cells = static_cast<std::int64_t>(profile.size() / kPerCell);
  // Without cells the two divisions below would be by zero.
  if (summary.cells == 0) return summary;
  double densities = 0.0;
  std::int64_t cold = 0;
  for (std::size_t i = 0; i + 1 < profile.size(); i += kPerCell) {
    densities += profile[i];
    if (profile[i + 1] == 1.0) ++cold;
  }
  const auto cells = static_cast<double>(summary.cells);
  summary.swe = barucalc::kCellThickness * densities;
  summary.rho = densities / cells;
  summary.coldShare = static_cast<double>(cold) / cells;
  return summary;
}

std::string exactReal(double value) {
  // to_chars would spell these values nan and inf.
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  char buffer[64];
  // The shortest form of a double needs at most 24 characters, so it fits. No terminator is
  // written; result.ptr marks the end.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string plainReal(double value, int decimals) {
  const std::string padded = common::fixedReal(value, 40, decimals);
  return padded.substr(padded.find_first_not_of(' '));
}

}  // namespace baruhist
