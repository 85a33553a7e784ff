// The totals of one snow profile, computed the way the model defines them.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace baruhist {

struct ProfileSummary {
  std::int64_t cells = 0;
  double swe = 0.0;        // mm: 0.01 x the sum of the densities
  double rho = 0.0;        // kg/m3: mean density; 0 without cells
  double coldShare = 0.0;  // share of cells laid down cold (mode 1.0); 0 without cells
};

// profile: (density, mode) per cell.
ProfileSummary summarizeProfile(std::span<const double> profile);

// The shortest text that reads back as the same double (NaN and infinities
// spelled as in the model's files), for CSV and for differences that the
// fixed decimals would hide.
std::string exactReal(double value);

// Fixed-point with the given decimals and no padding, for running text.
std::string plainReal(double value, int decimals);

}  // namespace baruhist
