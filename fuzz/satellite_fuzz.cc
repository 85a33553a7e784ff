// The satellite reader on an arbitrary file, for up to 63 points (the first
// byte): the file is optional, so whatever it holds the result is 0.
#include <cstdint>
#include <cstdlib>

#include "barucalc/loadSatelliteData.h"
#include "barucalc/mod_commondata.h"
#include "barucalc/mod_settings.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (fuzz::silenceStdout(), true);
  (void)quiet;
  barucalc::resetCommonData();
  barucalc::satelliteDataCount = static_cast<std::int32_t>(fuzz::takeCount(data, size, 64));
  barucalc::filename_satelliteData = fuzz::writeInput("sat.txt", data, size);
  if (barucalc::loadSatelliteData() != 0) std::abort();
  if (barucalc::satelliteDataExist &&
      barucalc::data_satelliteData.size() !=
          3u * static_cast<std::size_t>(barucalc::satelliteDataCount)) {
    std::abort();
  }
  return 0;
}
