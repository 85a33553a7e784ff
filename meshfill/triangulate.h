// The run's build of the triangulation, with the triangles' memory made ready on a second core.
#pragma once

#include "meshfill/triangulation.h"

namespace meshfill {

// Builds the Delaunay triangulation of the points added so far, to be refined down to eps, in
// the insertion order MESHFILL_ORDER and eps ask for (see insertionOrderFor): the same
// triangulation as Triangulation::build in that order. Once the
// hull walk has told how many triangles the rest can make, their memory is reserved and, with
// helperThreads, backed with pages on a helper thread ahead of the build (see
// bench/notes/meshfill.md). Without memory for the reserve or a thread for the mapping, the build
// goes on as build would.
void triangulate(Triangulation& triangulation, bool helperThreads, double eps);

}  // namespace meshfill
