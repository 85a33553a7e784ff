// The stations of a run and their daily values, in the order of the stations
// file; index k counts from 0 here (station k + 1 of the file).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/mod_errors.h"

namespace db2baru {

struct StationData {
  std::vector<std::int32_t> data_stationNumbers;
  std::vector<double> data_lon;
  std::vector<double> data_lat;
  // Filled by the daily reduction.
  std::vector<double> data_surfaceHeight;
  std::vector<double> data_snowDepth;
  std::vector<double> data_maxDayAirT;
  std::vector<double> data_averageAirT;
  std::vector<double> data_p24Sum;

  std::size_t size() const { return data_stationNumbers.size(); }
};

// Writes ">>> Loading stations data...", reads count stations from the file
// at path (a header line, then per station: number, latitude, longitude in
// free form) and allocates the daily arrays for them. Lines after the
// count-th station are not read. Returns 0, or
//   kFileOpenError / kFileReadError with errorMsg = path (a missing header or
//   a file with fewer stations is a read error),
//   kMemoryError with errorMsg = the array's name.
common::ErrorKind loadStations(const std::string& path, std::int32_t count, StationData& stations);

}  // namespace db2baru
