// The fixed-width fields of the model input and the result table, as snowrun reads them.
#pragma once

#include <string>

namespace snowrun {

// Field k (from 0) of a line of ten-character fields; false when it is not there or does not
// begin with a number (a value too wide for its field is written as stars).
[[nodiscard]] bool tableField(const std::string& line, int k, double& value);

// Lines a station takes in the result table: layers beyond ten go on lines of their own, in the
// header and in every row.
int resultLinesPerRow(int layersCount);

}  // namespace snowrun
