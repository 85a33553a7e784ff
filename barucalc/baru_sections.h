// The cases of the snow step that live in their own files. They are internal
// to baru: it picks the case, hands over the step, and afterwards caps the
// cell densities and computes the totals.
#pragma once

#include "barucalc/mod_snowdepthconst.h"

namespace barucalc {

// One step of one station. oldPack has the previous depth O in cells, newPack
// the depth N after the step; both views fit their storage.
struct SnowStep {
  double averageAirT;
  double maxDayAirT;
  double p24Sum;
  Profile oldPack;
  Profile newPack;
};

// Snowfall at a mean temperature below 0: D = N - O fresh cells (1 <= D) on
// top, the old pack compacted under their weight and put below them.
// REQUIRES: O >= 1. Writes all N new cells and changes old densities in place.
void section_drySnowHasFallen(SnowStep& step);

// Snowfall at a mean temperature of 0 or more: like the dry case, with the
// density surplus of warm snow shared by fresh and old cells and, from 1
// degree on, rain that the fresh snow does not explain added as water.
// REQUIRES: O >= 1. Writes all N new cells and changes old densities in place.
void section_wetSnowHasFallen(SnowStep& step);

// Settling below freezing: the d = O - N top cells leave the pack and their
// mass is spread evenly over the N remaining cells, so no mass is lost.
// REQUIRES: 0 <= N < O. Writes all N new cells; the old pack is not changed.
void section_snowDecreaseDueToSubsidence(SnowStep& step);

}  // namespace barucalc
