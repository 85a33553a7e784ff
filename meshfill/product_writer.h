// Writing a valued grid as a product: the text forms, and NetCDF following the CF conventions
// and GeoTIFF through the raster writers' module (raster_module.h), loaded when first needed.
#pragma once

#include <string>

#include "meshfill/product_options.h"
#include "meshfill/run.h"

namespace meshfill {

// Empty when the coordinate system is one GDAL knows (an EPSG code as "EPSG:4326" or "4326", a
// PROJ string, WKT), else why not (also when the module cannot be loaded). An empty text is no
// coordinate system and is accepted without loading the module.
std::string checkCrs(const std::string& crs);

// Loads the raster writers and readies GDAL, which takes longer than writing a large raster: a
// run that will write one calls it on a helper thread while it triangulates and interpolates.
// What fails here is told again when the raster is written.
void prepareRasterWriters();

// Clips the values inside the hull to the options' clamp range, gives the nodes outside it the
// no-data value, and writes the grid to the options' destination as a raster (NetCDF, GeoTIFF),
// printing the lines of the opening and the saving. The raster is written under a temporary
// name beside the destination and renamed over it once complete; on a failure no file is left
// and the earlier destination stays as it was.
RunResult writeProduct(const ProductOptions& options, ValuedGrid& grid);

// The options' text form (text or xyz), with their clamp range and no-data value.
TextProduct textProduct(const ProductOptions& options);

}  // namespace meshfill
