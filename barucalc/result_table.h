// The result file: a text table with one row per station.
//
// Header: "id", "lon", "lat", "swe", "rho" right-aligned in 10 characters,
// then per layer k "swe" and "rho" right-aligned in 8 followed by k in two
// digits. Rows: station number (I10), lon and lat (F10.4), swe and rho
// (F10.3), then per layer its swe and rho (F10.3). The layer pairs go ten to
// a line: layers 11-20, 21-30, ... continue on lines of their own, in the
// header and in every row. A number that does not fit is written as asterisks.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace barucalc {

// The header line(s) for layersCount layers, each ending with a line break.
std::string resultHeader(std::int32_t layersCount);

// One station's line(s), each ending with a line break. sweByLayers and
// rhoByLayers hold one value per layer (empty when there are no layers).
std::string resultRow(std::int32_t stationNumber, double lon, double lat, double swe, double rho,
                      std::span<const double> sweByLayers, std::span<const double> rhoByLayers);

// The same line(s) appended to out, so a run can build every row in one string.
void appendResultRow(std::string& out, std::int32_t stationNumber, double lon, double lat,
                     double swe, double rho, std::span<const double> sweByLayers,
                     std::span<const double> rhoByLayers);

}  // namespace barucalc
