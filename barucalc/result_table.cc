/*
 * Builds the header and the station rows as fixed-width text. Both use the same line-break rule
 * and the same column width, so each layer's values stand below its labels.
 */
#include "barucalc/result_table.h"

#include "common/fixed_format.h"

namespace barucalc {
namespace {

constexpr int kFieldWidth = common::kTableFieldWidth;
// With the two digits this makes 10 characters, the width of a value field.
constexpr int kLabelWidth = 8;  // a layer label, followed by its two-digit number
constexpr int kLayersPerLine = 10;

// Layer k (from 1) after the first ten of a line starts a new line.
void breakBeforeLayer(std::string& out, std::size_t k) {
  // Layer 11 gives 10 % 10 = 0 and breaks; layer 1 would give 0 too, so it is excluded to stay on
  // the line of the station fields.
  if (k > 1 && (k - 1) % kLayersPerLine == 0) out += '\n';
}

}  // namespace

std::string resultHeader(std::int32_t layersCount) {
  std::string out;
  for (const char* label : {"id", "lon", "lat", "swe", "rho"}) {
    out += common::rightAligned(label, kFieldWidth);
  }
  for (std::int32_t k = 1; k <= layersCount; ++k) {
    breakBeforeLayer(out, static_cast<std::size_t>(k));
    // From layer 100 on the number no longer fits and the label ends in **.
    const std::string number = common::zeroPaddedInt(k, 2);
    out += common::rightAligned("swe", kLabelWidth) + number;
    out += common::rightAligned("rho", kLabelWidth) + number;
  }
  out += '\n';
  return out;
}

std::string resultRow(std::int32_t stationNumber, double lon, double lat, double swe, double rho,
                      std::span<const double> sweByLayers, std::span<const double> rhoByLayers) {
  std::string out;
  appendResultRow(out, stationNumber, lon, lat, swe, rho, sweByLayers, rhoByLayers);
  return out;
}

void appendResultRow(std::string& out, std::int32_t stationNumber, double lon, double lat,
                     double swe, double rho, std::span<const double> sweByLayers,
                     std::span<const double> rhoByLayers) {
  common::appendFixedInt(out, stationNumber, kFieldWidth);
  common::appendFixedReal(out, lon, kFieldWidth, 4);
  common::appendFixedReal(out, lat, kFieldWidth, 4);
  common::appendFixedReal(out, swe, kFieldWidth, 3);
  common::appendFixedReal(out, rho, kFieldWidth, 3);
  // The layer count comes from sweByLayers alone, so rhoByLayers must hold at least as many
  // values.
  for (std::size_t k = 1; k <= sweByLayers.size(); ++k) {
    breakBeforeLayer(out, k);
    common::appendFixedReal(out, sweByLayers[k - 1], kFieldWidth, 3);
    common::appendFixedReal(out, rhoByLayers[k - 1], kFieldWidth, 3);
  }
  out += '\n';
}

}  // namespace barucalc
