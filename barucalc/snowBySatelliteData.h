// Whether the satellite field shows snow at a station.
#pragma once

#include <cstdint>

namespace barucalc {

// Length of one degree of latitude, metres, for the plane mapping of the
// nearest-point search.
inline constexpr double kMetresPerDegree = 111120.0;

// station: index from 1, as in every per-station array.
// False when satelliteDataExist is false. Otherwise one satellite point is
// chosen: point `station` itself when satelliteDataCount equals pointsCount
// (one record per station, in station order), else the point nearest to the
// station (first in file order on a tie). The answer is whether its snow
// value differs from 0.0; NaN counts as snow. With no candidate at all (no
// points, or every distance NaN) the answer is true: a missing point is no
// evidence that snow has gone.
bool snowBySatelliteData(std::int32_t station);

}  // namespace barucalc
