// Reader of the model input file of the term into the station arrays.
//
// The file is a header line (discarded, but it must be there) and then one
// record per station in free form: station number (an integer), lon, lat,
// surface height, snow depth, daily maximum and mean air temperature,
// 24-hour precipitation, given swe and given density. Exactly pointsCount
// records are read; anything after them is ignored.
#pragma once

#include "common/mod_errors.h"

namespace barucalc {

// Prints ">>> Loading meteo data...", sets data_count = pointsCount and fills
// the ten data_* arrays (extent max(pointsCount, 0)) in file order, values as
// read, except that NaN and Infinity are read as the missing-value marker.
// Memory is taken only for as many records as the file can hold, so a count
// far beyond the file fails as a read error, not by exhausting memory.
// Returns 0; kMemoryError (errorMsg = the array's name); kFileOpenError
// (errorMsg = path, errorCode = errno, or kNotRegularFile for a FIFO or a
// device, which are refused without waiting); kFileReadError when the header
// or a record is missing or malformed (errorMsg = path, errorCode = the status).
common::ErrorKind loadMeteoData();

}  // namespace barucalc
