#include "barucalc/loadMeteoData.h"

#include <iostream>
#include <string>

#include "barucalc/mod_commondata.h"
#include "barucalc/mod_settings.h"
#include "common/alloc.h"
#include "common/file_io.h"
#include "common/list_reader.h"
#include "common/mod_errors.h"

namespace barucalc {
namespace {

int allocateStationArrays() {
  using common::allocateArray;
  const long long n = data_count;
  if (int kind = allocateArray(data_stationNumbers, n, "data_stationNumbers")) return kind;
  struct Named {
    std::vector<double>* array;
    const char* name;
  };
  const Named arrays[] = {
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
  for (const Named& named : arrays) {
    if (int kind = allocateArray(*named.array, n, named.name)) return kind;
  }
  return common::kNoError;
}

}  // namespace

int loadMeteoData() {
  std::cout << ">>> Loading meteo data...\n";
  data_count = pointsCount;
  if (int kind = allocateStationArrays()) return kind;

  const std::string path = settingPath(filename_baruIn);
  common::InputFile file;
  if (int status = file.open(path)) return common::fail(common::kFileOpenError, status, path);
  common::ListReader reader(file);
  if (int status = reader.skipLine()) return common::fail(common::kFileReadError, status, path);
  for (std::size_t i = 0; i < data_stationNumbers.size(); ++i) {
    const common::ListItem record[] = {
        common::ListItem::of(data_stationNumbers[i]),
        common::ListItem::of(data_lon[i]),
        common::ListItem::of(data_lat[i]),
        common::ListItem::of(data_surfaceHeight[i]),
        common::ListItem::of(data_snowDepth[i]),
        common::ListItem::of(data_maxDayAirT[i]),
        common::ListItem::of(data_averageAirT[i]),
        common::ListItem::of(data_p24Sum[i]),
        common::ListItem::of(data_srcSwe[i]),
        common::ListItem::of(data_srcRho[i]),
    };
    if (int status = reader.readRecord(record)) {
      return common::fail(common::kFileReadError, status, path);
    }
  }
  common::errorCode = 0;
  return common::kNoError;
}

}  // namespace barucalc
