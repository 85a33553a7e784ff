/*
 * Shrinks the pack by dropping its top cells and sharing their summed density equally among the
 * cells below, so the total is kept.
 */
#include "barucalc/baru_sections.h"

namespace barucalc {

void section_snowDecreaseDueToSubsidence(SnowStep& step) {
  Profile& oldPack = step.oldPack;
  Profile& newPack = step.newPack;
  const std::int32_t n = newPack.cells();
  const std::int32_t d = oldPack.cells() - n;
  const double lost = sumDensities(oldPack, 1, d);
  for (std::int32_t i = 1; i <= n; ++i) {
    newPack.density(i) = oldPack.density(d + i) + lost / n;
    newPack.mode(i) = oldPack.mode(d + i);
  }
}

}  // namespace barucalc
