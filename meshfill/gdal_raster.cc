// The raster writers' module: the only code that uses GDAL.
#include <cpl_conv.h>
#include <cpl_error.h>
#include <gdal_priv.h>
#include <ogr_spatialref.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "meshfill/raster_module.h"

namespace {

// GDAL's drivers, registered once, its messages kept for the cause instead of printed. All of
// them: with only the three a product uses, the NetCDF driver writes at half the speed.
void startGdal() {
  static std::once_flag once;
  std::call_once(once, [] {
    GDALAllRegister();
    CPLSetErrorHandler(CPLQuietErrorHandler);
  });
}

// A bare number is an EPSG code.
std::string crsInput(const char* crs) {
  const std::string text = crs;
  const bool digits = !text.empty() && std::all_of(text.begin(), text.end(),
                                                   [](char c) { return c >= '0' && c <= '9'; });
  return digits ? "EPSG:" + text : text;
}

// The coordinate system named by --crs, read from its text alone: GDAL would also take a file's
// name or an address and read or fetch it, which an option naming a system has no need of.
bool readCrs(const char* crs, OGRSpatialReference& reference) {
  return reference.SetFromUserInput(crsInput(crs).c_str(),
                                    OGRSpatialReference::SET_FROM_USER_INPUT_LIMITATIONS_get()) ==
         OGRERR_NONE;
}

struct DatasetCloser {
  void operator()(GDALDataset* dataset) const { GDALClose(dataset); }
};
using Dataset = std::unique_ptr<GDALDataset, DatasetCloser>;

void setCause(char* cause, std::size_t causeSize, const std::string& text) {
  if (causeSize > 0) std::snprintf(cause, causeSize, "%s", text.c_str());
}

std::string lastMessage() {
  const char* message = CPLGetLastErrorMsg();
  return message != nullptr ? message : "";
}

// Gives the raster its georeferencing and the variable's attributes.
int describe(const MeshfillRaster& r, GDALDataset& raster) {
  double transform[6] = {r.west - r.dx / 2, r.dx, 0.0, r.north + r.dy / 2, 0.0, -r.dy};
  raster.SetGeoTransform(transform);
  if (*r.crs != '\0') {
    OGRSpatialReference reference;
    reference.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    if (!readCrs(r.crs, reference)) return kRasterBadCrs;
    raster.SetSpatialRef(&reference);
  }
  GDALRasterBand* band = raster.GetRasterBand(1);
  band->SetNoDataValue(r.nodata);
  // The netCDF driver names the variable and its attributes after these.
  band->SetMetadataItem("NETCDF_VARNAME", r.name);
  band->SetMetadataItem("long_name", r.name);
  band->SetDescription(r.name);
  if (*r.units != '\0') {
    band->SetUnitType(r.units);
    band->SetMetadataItem("units", r.units);
  }
  if (r.netcdf != 0) {
    raster.SetMetadataItem("NC_GLOBAL#history", r.history);
    raster.SetMetadataItem("NC_GLOBAL#source", "meshfill");
  } else {
    raster.SetMetadataItem("TIFFTAG_IMAGEDESCRIPTION", r.history);
    raster.SetMetadataItem("TIFFTAG_SOFTWARE", "meshfill");
  }
  return kRasterDone;
}

// The raster in memory, to be copied into a NetCDF file: the netCDF driver of this GDAL names
// the variable after the band's NETCDF_VARNAME only when it copies (a file it creates holds
// "Band1"). The band reads the values where the caller holds them, one every pixelStride
// doubles: no copy of the grid is made.
int memoryRaster(const MeshfillRaster& r, Dataset& raster) {
  GDALDriver* memory = GetGDALDriverManager()->GetDriverByName("MEM");
  if (memory == nullptr) return kRasterNoDriver;
  raster.reset(memory->Create("", r.columns, r.rows, 0, GDT_Float64, nullptr));
  if (!raster) return kRasterNoMemory;
  char pointer[64];
  char pixelOffset[64];
  char lineOffset[64];
  std::snprintf(pointer, sizeof pointer, "DATAPOINTER=%p", static_cast<const void*>(r.values));
  const std::size_t pixelBytes = r.pixelStride * sizeof(double);
  std::snprintf(pixelOffset, sizeof pixelOffset, "PIXELOFFSET=%zu", pixelBytes);
  std::snprintf(lineOffset, sizeof lineOffset, "LINEOFFSET=%zu",
                pixelBytes * static_cast<std::size_t>(r.columns));
  const char* const bandOptions[] = {pointer, pixelOffset, lineOffset, nullptr};
  if (raster->AddBand(GDT_Float64, const_cast<char**>(bandOptions)) != CE_None) {
    return kRasterNoMemory;
  }
  return describe(r, *raster);
}

// NetCDF-4, stored whole and uncompressed: deflating the doubles of a smooth surface row by row
// (the only chunking this driver offers) took nine times as long as the write and saved a fifth
// of the room. The rows go out north first, as the raster holds them: the latitudes then
// descend, which CF allows, and the driver need not turn the rows over. The history is the
// command alone, without a line for the copy.
Dataset writeNetcdf(const MeshfillRaster& r, GDALDriver& driver, int& result) {
  Dataset raster;
  result = memoryRaster(r, raster);
  if (result != kRasterDone) return nullptr;
  const char* const options[] = {"FORMAT=NC4", "CHUNKING=NO", "WRITE_BOTTOMUP=NO",
                                 "WRITE_GDAL_HISTORY=NO", nullptr};
  return Dataset(driver.CreateCopy(r.path, raster.get(), FALSE, const_cast<char**>(options),
                                   nullptr, nullptr));
}

// GeoTIFF made in place and filled in one call, tiled and compressed: ZSTD at its fastest with
// the floating-point predictor writes in three fifths of the time deflate takes, for a file a
// sixth larger. One thread: on two cores the helper threads cost more than they saved.
Dataset writeGeotiff(const MeshfillRaster& r, GDALDriver& driver, int& result) {
  const char* const known = driver.GetMetadataItem(GDAL_DMD_CREATIONOPTIONLIST);
  const bool zstd = known != nullptr && std::strstr(known, "ZSTD") != nullptr;
  const char* const zstdOptions[] = {"COMPRESS=ZSTD", "ZSTD_LEVEL=1", "PREDICTOR=3", "TILED=YES",
                                     nullptr};
  const char* const deflateOptions[] = {"COMPRESS=DEFLATE", "ZLEVEL=1", "PREDICTOR=3", "TILED=YES",
                                        nullptr};
  Dataset raster(driver.Create(r.path, r.columns, r.rows, 1, GDT_Float64,
                               const_cast<char**>(zstd ? zstdOptions : deflateOptions)));
  if (!raster) return nullptr;
  result = describe(r, *raster);
  if (result != kRasterDone) return nullptr;
  const GSpacing pixelBytes = static_cast<GSpacing>(r.pixelStride * sizeof(double));
  if (raster->GetRasterBand(1)->RasterIO(
          GF_Write, 0, 0, r.columns, r.rows, const_cast<double*>(r.values), r.columns, r.rows,
          GDT_Float64, pixelBytes, pixelBytes * r.columns, nullptr) != CE_None) {
    return nullptr;
  }
  return raster;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void meshfillPrepareRasters() { startGdal(); }

extern "C" __attribute__((visibility("default"))) int meshfillCheckCrs(const char* crs) {
  startGdal();
  OGRSpatialReference reference;
  return readCrs(crs, reference) ? kRasterDone : kRasterBadCrs;
}

extern "C" __attribute__((visibility("default"))) int meshfillWriteRaster(const MeshfillRaster* r,
                                                                          char* cause,
                                                                          std::size_t causeSize) {
  startGdal();
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(r->netcdf != 0 ? "netCDF" : "GTiff");
  if (driver == nullptr) return kRasterNoDriver;
  CPLErrorReset();
  int made = kRasterDone;
  Dataset copy = r->netcdf != 0 ? writeNetcdf(*r, *driver, made) : writeGeotiff(*r, *driver, made);
  if (made != kRasterDone) return made;
  bool written = copy != nullptr;
  if (written) {
    copy->FlushCache();
    written = CPLGetLastErrorType() < CE_Failure;
    copy.reset();  // the close writes what is left
    written = written && CPLGetLastErrorType() < CE_Failure;
  }
  if (!written) {
    setCause(cause, causeSize, lastMessage());
    return kRasterWriteFailed;
  }
  return kRasterDone;
}
