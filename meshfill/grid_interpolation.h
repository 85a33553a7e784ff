// Valuing the grid's nodes on the triangulated surface, on two cores where the run has them.
#pragma once

#include <vector>

#include "meshfill/node.h"
#include "meshfill/triangulation.h"

namespace meshfill {

// Sets the value (z) of each of the dim1 x dim2 nodes of grid, stored a column of dim1 nodes
// after another, to the surface's value at the node, printing "   Interpolation:" and then a
// progress line for each whole percent of the columns done. With helperThreads a second thread
// values columns from the last back while this one goes from the first on; the values and the
// progress lines are those of one thread doing all.
void interpolate(Triangulation& triangulation, int dim1, int dim2, std::vector<Node>& grid,
                 bool helperThreads);

}  // namespace meshfill
