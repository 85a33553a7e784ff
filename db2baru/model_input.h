// The model input file: a header line of ten labels and one line per station,
// every field right-aligned in 10 characters.
#pragma once

#include <string>
#include <string_view>

#include "common/large_block.h"
#include "common/mod_errors.h"
#include "db2baru/stations.h"

namespace db2baru {

// The file's whole content for the stations, in their order: number,
// longitude, latitude (4 decimals), height, snow depth, maximum and mean
// temperature, precipitation and the given snow water equivalent and density,
// which are always missing (3 decimals). A daily value that would fill its
// whole field (no blank before it) is written as missing.
common::LargeString modelInputText(const StationData& stations);

// Replaces the file at path with text so that it never holds a part of it:
// the text goes to path + ".tmp", which is written, synced and closed with
// every step checked, and then renamed over path. Returns 0, or
//   kFileOpenError with errorMsg = path when the temporary file cannot be
//   created,
//   kOtherError with a message naming path and the cause when a write, sync,
//   close or the rename fails; the temporary file is removed and an existing
//   file at path keeps its old content.
common::ErrorKind writeModelInput(const std::string& path, std::string_view text);

}  // namespace db2baru
