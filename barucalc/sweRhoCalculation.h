// How one station's snow goes from the previous term to this one.
#pragma once

#include <cstdint>

#include "common/mod_errors.h"

namespace barucalc {

// Station index from 1. Reads the station's data_* values, snowDepth (the
// observed depth in whole cm), snowDepthHistory and snowDepthDataHistory;
// leaves snowDepth, snowDepthData (which must be empty on entry), swe, rho,
// sweByLayers, rhoByLayers and debug_route set:
//  -2  swe and density given by the input are taken; no profile is kept.
//  -1  weather incomplete, or no observed depth (a negative one is a missing
//      value, one beyond kDeepestPack a corrupt one): the previous profile is
//      carried on unchanged, results are 0.
//   0  the snow is dropped, or a report of no snow is not believed and the
//      previous profile is carried on (satellite field permitting).
//  1-7 the kernel ran.
// Results below 1 mm of water are reported as zeros; the profile stays.
// Returns 0; kMemoryError (errorMsg "snowDepthData"); or the kernel's
// non-zero result unchanged.
common::ErrorKind sweRhoCalculation(std::int32_t station);

}  // namespace barucalc
