#include "meshfill/usage.h"

namespace meshfill {

std::string_view helpText() {
  return R"(Usage: meshfill POINTS GRID OUTPUT EPS
       meshfill --help | -h | --version

Triangulates scattered points (Delaunay), refines the triangulation by
splitting its edges down to the length EPS, and writes the value of the surface
at every node of a grid. Nodes outside the area the points enclose get 0.

Files:
  POINTS    numbers separated by white space, three to a point: x, y, value
  GRID      dim1 and dim2, then x and y of each of the dim1 x dim2 nodes, the
            first index varying fastest; nothing after them is read
  OUTPUT    x, y, value lines in grid order; written beside it as
            OUTPUT.tmp.<pid> and renamed over it when complete
  EPS       edge length to refine down to, in the units of the coordinates

Exit status:
  0 done; 1 wrong number of arguments; 2 EPS not a positive number, or too
  fine for the memory; 3 POINTS cannot be opened; 4 POINTS corrupt; 5 GRID
  cannot be opened; 6 GRID corrupt; 7 OUTPUT cannot be opened; 8 OUTPUT
  cannot be written; 9 memory ran out.

See man meshfill(1) and docs/errors.md.
)";
}

}  // namespace meshfill
