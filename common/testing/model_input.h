// For tests: model input records in the fixed layout db2baru writes and barucalc reads.
#pragma once

#include <string>

#include "common/missing_value.h"

namespace common::testing {

struct ModelInputRecord {
  int id = 0;
  double lon = 0;
  double lat = 0;
  double height = 0;
  double depth = 0;
  double maxT = 0;
  double averageT = 0;
  double p24 = 0;
  double swe = kMissingValue;  // given values; missing unless a test gives them
  double rho = kMissingValue;
};

// One line, newline included: the id in ten columns, the coordinates with four decimals and
// the rest with three, each in ten columns.
std::string modelInputLine(const ModelInputRecord& record);

}  // namespace common::testing
