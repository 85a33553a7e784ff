// Temporary: replaced by the kernel when its branch is merged.
#include "barucalc/baru.h"

#include "common/mod_errors.h"

namespace barucalc {

int baru(double, double, double, std::int32_t, std::int32_t, std::int32_t&, std::span<double>,
         std::span<double>, double&, double&, std::span<double>, std::span<double>) {
  return common::kOtherError;
}

}  // namespace barucalc
