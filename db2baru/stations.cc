#include "db2baru/stations.h"

#include <iostream>

#include "common/alloc.h"
#include "common/file_io.h"
#include "common/list_reader.h"
#include "common/mod_errors.h"

namespace db2baru {

namespace {

// Opens the file and skips its header line. Returns 0 or a kind with
// errorMsg = path.
int openStationsFile(const std::string& path, common::InputFile& file, common::ListReader& reader) {
  if (const int status = file.open(path); status != 0) {
    return common::fail(common::kFileOpenError, status, path);
  }
  if (const int status = reader.skipLine(); status != 0) {
    return common::fail(common::kFileReadError, status, path);
  }
  return common::kNoError;
}

// Reads one station; the targets may be scratch variables.
int readStation(common::ListReader& reader, std::int32_t& number, double& lat, double& lon) {
  const common::ListItem items[] = {common::ListItem::of(number), common::ListItem::of(lat),
                                    common::ListItem::of(lon)};
  return reader.readRecord(items);
}

}  // namespace

int loadStations(const std::string& path, std::int32_t count, StationData& stations) {
  using common::allocateArray;
  using common::fail;
  std::cout << ">>> Loading stations data...\n";

  // A first pass makes sure the file holds count stations before any array
  // is sized by count: the count comes from the settings, and arrays for
  // stations the file does not have would only cost memory before the read
  // error that follows anyway.
  {
    common::InputFile file;
    common::ListReader reader(file);
    if (int kind = openStationsFile(path, file, reader)) return kind;
    std::int32_t number = 0;
    double lat = 0;
    double lon = 0;
    for (std::int32_t k = 0; k < count; ++k) {
      if (const int status = readStation(reader, number, lat, lon); status != 0) {
        return fail(common::kFileReadError, status, path);
      }
    }
  }

  if (int kind = allocateArray(stations.data_stationNumbers, count, "data_stationNumbers")) {
    return kind;
  }
  if (int kind = allocateArray(stations.data_lon, count, "data_lon")) return kind;
  if (int kind = allocateArray(stations.data_lat, count, "data_lat")) return kind;

  common::InputFile file;
  common::ListReader reader(file);
  if (int kind = openStationsFile(path, file, reader)) return kind;
  for (std::size_t k = 0; k < stations.size(); ++k) {
    if (const int status = readStation(reader, stations.data_stationNumbers[k],
                                       stations.data_lat[k], stations.data_lon[k]);
        status != 0) {
      return fail(common::kFileReadError, status, path);
    }
  }
  file.close();

  if (int kind = allocateArray(stations.data_surfaceHeight, count, "data_surfaceHeight")) {
    return kind;
  }
  if (int kind = allocateArray(stations.data_snowDepth, count, "data_snowDepth")) return kind;
  if (int kind = allocateArray(stations.data_maxDayAirT, count, "data_maxDayAirT")) return kind;
  if (int kind = allocateArray(stations.data_averageAirT, count, "data_averageAirT")) {
    return kind;
  }
  if (int kind = allocateArray(stations.data_p24Sum, count, "data_p24Sum")) return kind;
  return common::kNoError;
}

}  // namespace db2baru
