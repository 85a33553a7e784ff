#include "barucalc/loadSatelliteData.h"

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

int corrupted(int status) {
  common::errorCode = status;
  satelliteDataExist = false;
  std::cout << "WARNING: satellite data file is corrupted!\n";
  return common::kNoError;
}

}  // namespace

int loadSatelliteData() {
  std::cout << ">>> Loading satellite data...\n";
  satelliteDataExist = false;

  // The satellite field is optional: a file that cannot be opened or holds
  // nothing only means the run goes on without it.
  common::InputFile file;
  common::errorCode = file.open(settingPath(filename_satelliteData));
  if (common::errorCode != 0) return common::kNoError;
  if (file.atEnd()) return common::kNoError;

  satelliteDataExist = true;
  const long long count = satelliteDataCount;
  if (int kind = common::allocateArray(data_satelliteData,
                                       count > 0 ? kValuesPerSatellitePoint * count : 0,
                                       "data_satelliteData")) {
    return kind;
  }
  common::ListReader reader(file);
  if (int status = reader.skipLine()) return corrupted(status);
  for (std::size_t k = 0; k < data_satelliteData.size(); k += kValuesPerSatellitePoint) {
    const common::ListItem record[] = {
        common::ListItem::of(data_satelliteData[k]),
        common::ListItem::of(data_satelliteData[k + 1]),
        common::ListItem::of(data_satelliteData[k + 2]),
    };
    if (int status = reader.readRecord(record)) return corrupted(status);
  }
  common::errorCode = 0;
  return common::kNoError;
}

}  // namespace barucalc
