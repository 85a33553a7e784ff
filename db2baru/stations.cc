#include "db2baru/stations.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <iostream>
#include <new>
#include <string_view>
#include <vector>

#include "common/alloc.h"
#include "common/file_io.h"
#include "common/list_reader.h"
#include "common/mod_errors.h"

namespace db2baru {

namespace {

// Opens the file and skips its header line. Returns 0 or a kind with
// errorMsg = path.
common::ErrorKind openStationsFile(const std::string& path, common::InputFile& file,
                                   common::ListReader& reader) {
  if (const int status = file.open(path); status != 0) {
    return common::fail(common::kFileOpenError, status, path);
  }
  if (const int status = reader.skipLine(); status != 0) {
    return common::fail(common::kFileReadError, status, path);
  }
  return common::kNoError;
}

// The fewest bytes a station takes in the file: "1 2 3" and a line break.
constexpr std::int64_t kLeastStationBytes = 6;

// Reads one station; the targets may be scratch variables.
int readStation(common::ListReader& reader, std::int32_t& number, double& lat, double& lon) {
  const common::ListItem items[] = {common::ListItem::of(number), common::ListItem::of(lat),
                                    common::ListItem::of(lon)};
  return reader.readRecord(items);
}

// Adds a station's value beyond the room the file's size promised (a file that grew).
template <typename T>
common::ErrorKind append(std::vector<T>& array, T value, std::string_view name) {
  try {
    array.push_back(value);
  } catch (const std::bad_alloc&) {
    return common::fail(common::kMemoryError, ENOMEM, name);
  }
  return common::kNoError;
}

}  // namespace

common::ErrorKind loadStations(const std::string& path, std::int32_t count, StationData& stations) {
  using common::allocateArray;
  using common::fail;
  std::cout << ">>> Loading stations data...\n";

  common::InputFile file;
  common::ListReader reader(file);
  if (common::ErrorKind kind = openStationsFile(path, file, reader)) return kind;

  // The count comes from the settings. The arrays get room for as many stations as the file can
  // hold (each takes a line with three numbers of a character or more), so a count far beyond
  // the file costs no memory before the read error that follows; they grow only when the file
  // has more than it had when it was opened.
  long long room = count;
  if (const std::int64_t left = file.bytesLeft(); left >= 0) {
    room = std::min<long long>(count, left / kLeastStationBytes + 1);
  }
  if (common::ErrorKind kind =
          allocateArray(stations.data_stationNumbers, room, "data_stationNumbers")) {
    return kind;
  }
  if (common::ErrorKind kind = allocateArray(stations.data_lon, room, "data_lon")) return kind;
  if (common::ErrorKind kind = allocateArray(stations.data_lat, room, "data_lat")) return kind;
  stations.data_stationNumbers.clear();
  stations.data_lon.clear();
  stations.data_lat.clear();

  for (std::int32_t k = 0; k < count; ++k) {
    std::int32_t number = 0;
    double lat = 0;
    double lon = 0;
    if (const int status = readStation(reader, number, lat, lon); status != 0) {
      return fail(common::kFileReadError, status, path);
    }
    if (common::ErrorKind kind =
            append(stations.data_stationNumbers, number, "data_stationNumbers")) {
      return kind;
    }
    if (common::ErrorKind kind = append(stations.data_lon, lon, "data_lon")) return kind;
    if (common::ErrorKind kind = append(stations.data_lat, lat, "data_lat")) return kind;
  }
  file.close();

  const long long read = static_cast<long long>(stations.size());
  if (common::ErrorKind kind =
          allocateArray(stations.data_surfaceHeight, read, "data_surfaceHeight")) {
    return kind;
  }
  if (common::ErrorKind kind = allocateArray(stations.data_snowDepth, read, "data_snowDepth"))
    return kind;
  if (common::ErrorKind kind = allocateArray(stations.data_maxDayAirT, read, "data_maxDayAirT"))
    return kind;
  if (common::ErrorKind kind = allocateArray(stations.data_averageAirT, read, "data_averageAirT"))
    return kind;
  return allocateArray(stations.data_p24Sum, read, "data_p24Sum");
}

}  // namespace db2baru
