/*
 * Holds the command's help as one constant string, with the synopsis, file formats, options, exit
 * codes and examples. Nothing in it is computed, so a changed default, option or exit code has to
 * be edited here by hand.
 */
#include "meshfill/usage.h"

namespace meshfill {

// The view refers to a string literal, which lives as long as the program, so callers may keep it
// without copying and nothing is allocated.
std::string_view helpText() {
  // In a raw literal line breaks, indentation and backslashes are printed as they stand, so a
  // comment placed inside would become part of the help. The text starts right after the opening
  // parenthesis to avoid a blank first line, and it ends with a newline. A closing parenthesis
  // directly followed by a double quote would end the literal early; quotes elsewhere, as around x
  // y value, are harmless. The examples follow the rules above them: 20/45/50/70 lies within the
  // geographic limits and can leave out --crs, while 0/90000/0/60000 does not and names its code.
  return R"(Usage: meshfill POINTS GRID OUTPUT EPS
       meshfill [OPTIONS] POINTS GRID OUTPUT EPS
       meshfill [OPTIONS] -R WEST/EAST/SOUTH/NORTH -I DX[/DY] POINTS OUTPUT EPS
       meshfill --help | -h | --version

Triangulates scattered points (Delaunay), refines the triangulation by
splitting its edges down to the length EPS, and writes the value of the surface
at every node of a grid. Nodes outside the area the points enclose get 0, or
with options the no-data value.

Files:
  POINTS    numbers separated by white space, three to a point: x, y, value
  GRID      dim1 and dim2, then x and y of each of the dim1 x dim2 nodes, the
            first index varying fastest; nothing after them is read
  OUTPUT    x, y, value lines in grid order; written beside it as
            OUTPUT.tmp.<pid> and renamed over it when complete
  EPS       edge length to refine down to, in the units of the coordinates

Options (each takes the next argument as its value; they may stand anywhere;
four arguments alone are always POINTS GRID OUTPUT EPS):
  -R WEST/EAST/SOUTH/NORTH  a regular grid on the region instead of GRID:
            nodes on its edges, columns from WEST every DX while within EAST,
            rows from NORTH every DY down while within SOUTH (a spacing that
            does not divide the region stops short of EAST or SOUTH); WEST may
            equal EAST (one column), SOUTH equal NORTH (one row)
  -I DX[/DY]  the spacing of -R's grid; DY defaults to DX
  -f FORMAT   text (the x, y, value lines above), xyz (one "x y value" line
            per node), nc (NetCDF-4, CF conventions) or tif (GeoTIFF); by
            default from OUTPUT's ending (.nc, .tif or .tiff, .xyz), else
            text. nc and tif need -R and -I; their cells are centred on the
            nodes, so the raster's corners lie half a spacing outside the
            region
  --nodata VALUE  the value of nodes outside the points' hull; by default 0
            in text, NaN in xyz and tif, 9.96921e+36 (the NetCDF fill value)
            in nc; nan is allowed except in text
  --crs CRS   the coordinate system written into nc and tif: an EPSG code
            (4326 or EPSG:4326), a PROJ string or WKT; by default geographic
            WGS 84 (EPSG:4326) when -R lies within -180..360 and -90..90,
            else none
  --name NAME   the variable's name (default swe)
  --units UNITS the variable's units (default none)
  --clamp MIN[/MAX]  clips the values inside the hull to MIN (and MAX)

Exit status:
  0 done; 1 wrong number of arguments, or a wrong option; 2 EPS not a
  positive number, or too fine for the memory; 3 POINTS cannot be opened;
  4 POINTS corrupt; 5 GRID cannot be opened; 6 GRID corrupt; 7 OUTPUT cannot
  be opened; 8 OUTPUT cannot be written; 9 memory ran out.

Examples:
  meshfill -R 20/45/50/70 -I 0.1 --clamp 0 --units mm points.txt swe.nc 0.5
  meshfill -R 0/90000/0/60000 -I 500 --crs 32633 points.txt swe.tif 500

See man meshfill(1) and docs/errors.md.
)";
}

}  // namespace meshfill
