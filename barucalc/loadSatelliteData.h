// Reader of the optional satellite snow file: a header line, then
// satelliteDataCount records of three numbers in free form (longitude,
// latitude, snow value; 0.0 means no snow).
#pragma once

#include "common/mod_errors.h"

namespace barucalc {

// Prints ">>> Loading satellite data..." and fills data_satelliteData
// (max(satelliteDataCount, 0) points). satelliteDataExist ends true only when
// the header and every record were read. A missing, unopenable or empty file
// leaves it false; a file that is named but missing or unopenable while
// satelliteDataCount is above 0 also gets a warning line on standard error
// ("barucalc: WARNING: satellite file sat.txt not found: no satellite data
// this term"). A missing header or a bad or missing record
// leaves it false after printing "WARNING: satellite data file is corrupted!".
// Memory is taken only for as many points as the file can hold.
// Returns 0 in all those cases; kMemoryError (errorMsg "data_satelliteData")
// when the array cannot be allocated; kFileOpenError (errorMsg = path,
// errorCode = kNotRegularFile or EISDIR) when the path leads to a FIFO, a
// device or a directory, which are refused without waiting.
common::ErrorKind loadSatelliteData();

}  // namespace barucalc
