// The interface of the raster writers' module, meshfill_gdal.so: NetCDF and GeoTIFF through
// GDAL. The program loads the module only when a run asks for a raster or a coordinate system,
// so the plain runs neither load GDAL nor the hundred libraries it pulls in (their mappings
// alone take more address space than a plain run needs). Plain C types only: the module is
// built on its own and shares no code with the program.
#pragma once

#include <cstddef>

extern "C" {

// One raster: columns x rows double values, row after row from the north, each row from the
// west, read in place (not copied); every cell centred on its node.
struct MeshfillRaster {
  int netcdf;        // 1 NetCDF-4 (CF), 0 GeoTIFF
  const char* path;  // the file to create; replaced if it exists
  int columns;
  int rows;
  double west;   // the first node's x
  double north;  // the first node's y
  double dx;
  double dy;
  const char* crs;      // EPSG code, PROJ string or WKT; empty for none
  const char* name;     // the variable
  const char* units;    // empty for none
  const char* history;  // the command
  double nodata;
  const double* values;     // the first node's value
  std::size_t pixelStride;  // doubles from one node's value to the next's
};

// Results of the module's functions.
enum : int {
  kRasterDone = 0,
  kRasterBadCrs = 1,
  kRasterNoDriver = 2,
  kRasterWriteFailed = 3,
  kRasterNoMemory = 4,
};

// Writes the raster; on a failure puts GDAL's words (NUL-terminated, cut to causeSize) in
// cause. The file may then be left part-written: the caller removes it.
int meshfillWriteRaster(const MeshfillRaster* raster, char* cause, std::size_t causeSize);

// Registers GDAL's drivers, which takes a good part of a second's tenth: a run calls it early on
// a helper thread, so that the write finds them ready. Later calls return at once.
void meshfillPrepareRasters();

// kRasterDone when GDAL knows the coordinate system, else kRasterBadCrs.
int meshfillCheckCrs(const char* crs);

}  // extern "C"
