// The model input reader on an arbitrary file, for up to 63 stations (the
// first byte): it ends with 0 or kind 3, never anything else.
#include <cstdint>
#include <cstdlib>

#include "barucalc/loadMeteoData.h"
#include "barucalc/mod_commondata.h"
#include "barucalc/mod_settings.h"
#include "common/mod_errors.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (fuzz::silenceStdout(), true);
  (void)quiet;
  barucalc::resetCommonData();
  barucalc::pointsCount = static_cast<std::int32_t>(fuzz::takeCount(data, size, 64));
  barucalc::filename_baruIn = fuzz::writeInput("baru.in", data, size);
  const int kind = barucalc::loadMeteoData();
  if (kind != common::kNoError && kind != common::kFileReadError) std::abort();
  if (kind == common::kNoError &&
      barucalc::data_srcRho.size() != static_cast<std::size_t>(barucalc::pointsCount)) {
    std::abort();
  }
  return 0;
}
