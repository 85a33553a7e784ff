/*
 * Formats a record as ten right-aligned columns of ten characters and a newline, 101 characters
 * while each value fits its column.
 */
#include "common/testing/model_input.h"

#include <cstdio>

namespace common::testing {

std::string modelInputLine(const ModelInputRecord& r) {
  char line[256];
  std::snprintf(line, sizeof line, "%10d%10.4f%10.4f%10.3f%10.3f%10.3f%10.3f%10.3f%10.3f%10.3f\n",
                r.id, r.lon, r.lat, r.height, r.depth, r.maxT, r.averageT, r.p24, r.swe, r.rho);
  return line;
}

}  // namespace common::testing
