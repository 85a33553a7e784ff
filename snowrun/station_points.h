// The points a term's gridded products are made from: each station's place and snow water
// equivalent, cut out of the term's result table.
#pragma once

#include <string>

namespace snowrun {

// Writes to pointsPath, in meshfill's point format (longitude, latitude, swe; one number a
// line), every station of the result table at resultPath whose model input (at inputPath)
// has the term's weather: a station without height or mean temperature gets 0 from the model,
// which means "not analysed" rather than "no snow", and would punch false holes into the map.
// Values that did not fit their field, and a second station at a place already taken, are
// left out. written gets the number of points. Returns "" or what is wrong with a file.
[[nodiscard]] std::string writeStationPoints(const std::string& resultPath,
                                             const std::string& inputPath, int layersCount,
                                             const std::string& pointsPath, int& written);

}  // namespace snowrun
