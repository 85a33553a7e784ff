// The snow step model: advances one station's layered snow pack by one term.
//
// The kernel takes everything as arguments and touches no global state but
// common::debug_route (set to the route taken, 1 to 7).
#pragma once

#include <cstdint>
#include <span>

namespace barucalc {

// averageAirT, maxDayAirT: degrees Celsius; p24Sum: mm; layersCount: number K
// of output layers; snowDepth_old: cells of the previous profile.
// snowDepth_new: observed depth on entry (whole cm), final depth on return.
// snowDepthData_old: 2 x snowDepth_old doubles, (density, mode) per cell from
// the surface down; the snowfall routes change its densities in place.
// snowDepthData_new: room for 2 x max(snowDepth_new, 0) doubles, content
// undefined on entry; every cell up to the final depth is written.
// swe_end, rho_end: totals; sweByLayers_end, rhoByLayers_end: K values each.
// Returns 0.
int baru(double averageAirT, double maxDayAirT, double p24Sum, std::int32_t layersCount,
         std::int32_t snowDepth_old, std::int32_t& snowDepth_new,
         std::span<double> snowDepthData_old, std::span<double> snowDepthData_new, double& swe_end,
         double& rho_end, std::span<double> sweByLayers_end, std::span<double> rhoByLayers_end);

}  // namespace barucalc
