#include "barucalc/loadMeteoData.h"

#include <cmath>
#include <iostream>
#include <new>
#include <string>

#include "barucalc/mod_commondata.h"
#include "barucalc/mod_settings.h"
#include "common/alloc.h"
#include "common/file_io.h"
#include "common/list_reader.h"
#include "common/missing_value.h"
#include "common/mod_errors.h"

namespace barucalc {
namespace {

using common::kMissingValue;

// The fewest bytes a record takes: ten numbers of one character, nine separators, a line end.
constexpr std::int64_t kLeastRecordBytes = 20;

struct Named {
  std::vector<double>* array;
  const char* name;
};

const Named kRealArrays[] = {
    {&data_lon, "data_lon"},
    {&data_lat, "data_lat"},
    {&data_surfaceHeight, "data_surfaceHeight"},
    {&data_snowDepth, "data_snowDepth"},
    {&data_maxDayAirT, "data_maxDayAirT"},
    {&data_averageAirT, "data_averageAirT"},
    {&data_p24Sum, "data_p24Sum"},
    {&data_srcSwe, "data_srcSwe"},
    {&data_srcRho, "data_srcRho"},
};

// Gives the arrays room for `room` stations; they start empty and are filled record by record.
common::ErrorKind allocateStationArrays(long long room) {
  using common::allocateArray;
  if (common::ErrorKind kind = allocateArray(data_stationNumbers, room, "data_stationNumbers"))
    return kind;
  data_stationNumbers.clear();
  for (const Named& named : kRealArrays) {
    if (common::ErrorKind kind = allocateArray(*named.array, room, named.name)) return kind;
    named.array->clear();
  }
  return common::kNoError;
}

// One record as read, before it joins the arrays.
struct Record {
  std::int32_t stationNumber = 0;
  double values[std::size(kRealArrays)] = {};
};

// Appends a record. The arrays grow beyond their room only when the file has grown since it
// was measured.
common::ErrorKind appendRecord(const Record& record) {
  try {
    data_stationNumbers.push_back(record.stationNumber);
  } catch (const std::bad_alloc&) {
    return common::fail(common::kMemoryError, ENOMEM, "data_stationNumbers");
  }
  for (std::size_t f = 0; f < std::size(kRealArrays); ++f) {
    // NaN or Infinity is no measurement. Read as missing, it takes the station past the kernel
    // instead of into its profile, and from there into every later term's history.
    const double value = std::isfinite(record.values[f]) ? record.values[f] : kMissingValue;
    try {
      kRealArrays[f].array->push_back(value);
    } catch (const std::bad_alloc&) {
      return common::fail(common::kMemoryError, ENOMEM, kRealArrays[f].name);
    }
  }
  return common::kNoError;
}

}  // namespace

common::ErrorKind loadMeteoData() {
  std::cout << ">>> Loading meteo data...\n";
  data_count = pointsCount;

  const std::string path = settingPath(filename_baruIn);
  common::InputFile file;
  if (int status = file.openRegular(path)) {
    return common::fail(common::kFileOpenError, status, path);
  }
  common::ListReader reader(file);
  if (int status = reader.skipLine()) return common::fail(common::kFileReadError, status, path);

  // The count comes from the settings. The arrays get room for as many records as the rest of
  // the file can hold, so a count far beyond the file costs no memory before the read error
  // that follows.
  long long room = data_count > 0 ? data_count : 0;
  if (const std::int64_t left = file.bytesLeft(); left >= 0) {
    room = std::min<long long>(room, left / kLeastRecordBytes + 1);
  }
  if (common::ErrorKind kind = allocateStationArrays(room)) return kind;

  Record record;
  common::ListItem items[1 + std::size(kRealArrays)] = {common::ListItem::of(record.stationNumber)};
  for (std::size_t f = 0; f < std::size(kRealArrays); ++f) {
    items[f + 1] = common::ListItem::of(record.values[f]);
  }
  for (std::int32_t i = 0; i < data_count; ++i) {
    if (int status = reader.readRecord(items)) {
      return common::fail(common::kFileReadError, status, path);
    }
    if (common::ErrorKind kind = appendRecord(record)) return kind;
  }
  common::errorCode = 0;
  return common::kNoError;
}

}  // namespace barucalc
