// The snow step model: advances one station's layered snow pack by one term.
//
// The kernel takes everything as arguments and touches no global state but
// common::debug_route (set to the route taken, 1 to 7):
//   1 no old snow: a new pack of fresh cells;
//   2 depth unchanged, or risen by more than 70 cm: the old pack is kept
//     (snowDepth_new is reset to snowDepth_old), adjusted for precipitation;
//   3 / 4 risen by 1 to 70 cm at a mean temperature >= 0 / < 0: wet / dry
//     snowfall on top of the compacted old pack;
//   5 fallen by more than 25 % at a mean temperature below 0: top cells removed;
//   6 otherwise fallen, maximum below 0: settling, mass kept;
//   7 otherwise fallen, maximum >= 0: top cells melt.
// Every route ends with the density cap (700 kg/m3, surplus moved upward, the
// surface cell's surplus lost) and the totals.
//
// The same inputs always give the same bits: every expression is evaluated in
// its written order, sums from cell 1 downward.
#pragma once

#include <cstdint>
#include <span>

#include "common/mod_errors.h"

namespace barucalc {

// averageAirT, maxDayAirT: degrees Celsius; p24Sum: mm; layersCount: number K
// of output layers; snowDepth_old: cells of the previous profile.
// snowDepth_new: observed depth on entry (whole cm), final depth on return.
// snowDepthData_old: 2 x snowDepth_old doubles, (density, mode) per cell from
// the surface down; the snowfall routes change its densities in place.
// snowDepthData_new: room for 2 x max(snowDepth_new, 0) doubles, content
// undefined on entry; every cell up to the final depth is written.
// swe_end, rho_end: totals; sweByLayers_end, rhoByLayers_end: K values each,
// untouched when K <= 0.
//
// Depths are cell counts and are never taken beyond the storage given: a
// negative depth counts as 0 cells, and a depth larger than its span holds is
// cut to what the span holds (likewise K to the shorter layer array). A
// negative observed depth thus leaves no snow: final depth 0, all results 0.
// Returns kNoError: the step has no failure of its own.
common::ErrorKind baru(double averageAirT, double maxDayAirT, double p24Sum,
                       std::int32_t layersCount, std::int32_t snowDepth_old,
                       std::int32_t& snowDepth_new, std::span<double> snowDepthData_old,
                       std::span<double> snowDepthData_new, double& swe_end, double& rho_end,
                       std::span<double> sweByLayers_end, std::span<double> rhoByLayers_end);

}  // namespace barucalc
