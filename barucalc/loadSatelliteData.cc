#include "barucalc/loadSatelliteData.h"

#include <cerrno>
#include <iostream>
#include <new>
#include <string>

#include "barucalc/mod_commondata.h"
#include "barucalc/mod_settings.h"
#include "common/alloc.h"
#include "common/file_io.h"
#include "common/list_reader.h"
#include "common/mod_errors.h"

namespace barucalc {
namespace {

// The fewest bytes a record takes: three numbers of one character, two separators, a line end.
constexpr std::int64_t kLeastRecordBytes = 6;

common::ErrorKind corrupted(int status) {
  common::errorCode = status;
  satelliteDataExist = false;
  std::cout << "WARNING: satellite data file is corrupted!\n";
  return common::kNoError;
}

// A file the settings name and expect points from, but which cannot be opened, is most likely a
// misspelt path or a delivery that failed: the run goes on without it, but says so.
void warnNotOpened(const std::string& path, int status) {
  if (path.empty() || satelliteDataCount <= 0) return;
  std::cerr << "barucalc: WARNING: satellite file " << path
            << (status == ENOENT ? " not found"
                                 : " cannot be opened (" + common::statusText(status) + ")")
            << ": no satellite data this term\n";
}

// The array gets room for as many points as the file can hold, so a count far beyond the file
// costs no memory before the warning that follows; it starts empty and is filled point by point.
common::ErrorKind allocatePoints(common::InputFile& file) {
  long long room = satelliteDataCount > 0 ? satelliteDataCount : 0;
  if (const std::int64_t left = file.bytesLeft(); left >= 0) {
    room = std::min<long long>(room, left / kLeastRecordBytes + 1);
  }
  if (common::ErrorKind kind = common::allocateArray(
          data_satelliteData, kValuesPerSatellitePoint * room, "data_satelliteData")) {
    return kind;
  }
  data_satelliteData.clear();
  return common::kNoError;
}

}  // namespace

common::ErrorKind loadSatelliteData() {
  std::cout << ">>> Loading satellite data...\n";
  satelliteDataExist = false;

  // The satellite field is optional: a file that is missing, cannot be opened or holds nothing
  // only means the run goes on without it. A path that leads to something other than a file (a
  // FIFO would block the run for ever) is a mistake in the settings, and stops the run.
  const std::string path = settingPath(filename_satelliteData);
  common::InputFile file;
  common::errorCode = file.openRegular(path);
  if (common::errorCode == common::kNotRegularFile || common::errorCode == EISDIR) {
    return common::fail(common::kFileOpenError, common::errorCode, path);
  }
  if (common::errorCode != 0) {
    warnNotOpened(path, common::errorCode);
    return common::kNoError;
  }
  if (file.atEnd()) return common::kNoError;

  satelliteDataExist = true;
  if (common::ErrorKind kind = allocatePoints(file)) return kind;
  common::ListReader reader(file);
  if (int status = reader.skipLine()) return corrupted(status);
  double point[kValuesPerSatellitePoint] = {};
  const common::ListItem record[] = {
      common::ListItem::of(point[0]),
      common::ListItem::of(point[1]),
      common::ListItem::of(point[2]),
  };
  for (std::int32_t i = 0; i < satelliteDataCount; ++i) {
    if (int status = reader.readRecord(record)) return corrupted(status);
    try {
      data_satelliteData.insert(data_satelliteData.end(), std::begin(point), std::end(point));
    } catch (const std::bad_alloc&) {
      return common::fail(common::kMemoryError, ENOMEM, "data_satelliteData");
    }
  }
  common::errorCode = 0;
  return common::kNoError;
}

}  // namespace barucalc
