// The loader's stations reader on an arbitrary file, for up to 63 stations
// (the first byte): it ends with 0 and every array sized, or with kind 3.
#include <cstdint>
#include <cstdlib>

#include "common/mod_errors.h"
#include "db2baru/stations.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (fuzz::silenceStdout(), true);
  (void)quiet;
  const auto count = static_cast<std::int32_t>(fuzz::takeCount(data, size, 64));
  const std::string path = fuzz::writeInput("stations.txt", data, size);
  db2baru::StationData stations;
  const int kind = db2baru::loadStations(path, count, stations);
  if (kind == common::kNoError) {
    const auto n = static_cast<std::size_t>(count);
    if (stations.size() != n || stations.data_lat.size() != n || stations.data_p24Sum.size() != n) {
      std::abort();
    }
  } else if (kind != common::kFileReadError || common::errorMsg != path) {
    std::abort();
  }
  return 0;
}
