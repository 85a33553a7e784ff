#include "meshfill/product_writer.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>

#include "common/file_io.h"
#include "meshfill/input_file.h"
#include "meshfill/progress.h"
#include "meshfill/raster_module.h"

namespace meshfill {

namespace {

// The raster writers' functions, once the module is loaded.
struct RasterModule {
  decltype(&meshfillWriteRaster) writeRaster = nullptr;
  decltype(&meshfillCheckCrs) checkCrs = nullptr;
  decltype(&meshfillPrepareRasters) prepare = nullptr;
  std::string error;  // why it could not be loaded
};

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// Beside the program in the build tree, or where the install puts it relative to the program
// (MESHFILL_MODULE_DIR); never from the loader's search path, which the environment could point
// at any library of that name.
const RasterModule& rasterModule() {
  static const RasterModule module = [] {
    RasterModule loaded;
    const std::string exeFolder = folderOf(common::ownExecutablePath());
    const std::string candidates[] = {exeFolder + "meshfill_gdal.so",
                                      exeFolder + MESHFILL_MODULE_DIR "/meshfill_gdal.so",
                                      "meshfill_gdal.so"};
    void* handle = nullptr;
    for (const std::string& candidate : candidates) {
      if (exeFolder.empty() || ::access(candidate.c_str(), F_OK) != 0) continue;
      handle = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (handle != nullptr) break;
      loaded.error = ::dlerror();
    }
    if (handle == nullptr) {
      if (loaded.error.empty()) loaded.error = "meshfill_gdal.so is not installed";
      return loaded;
    }
    loaded.writeRaster =
        reinterpret_cast<decltype(&meshfillWriteRaster)>(::dlsym(handle, "meshfillWriteRaster"));
    loaded.checkCrs =
        reinterpret_cast<decltype(&meshfillCheckCrs)>(::dlsym(handle, "meshfillCheckCrs"));
    loaded.prepare = reinterpret_cast<decltype(&meshfillPrepareRasters)>(
        ::dlsym(handle, "meshfillPrepareRasters"));
    if (loaded.writeRaster == nullptr || loaded.checkCrs == nullptr || loaded.prepare == nullptr) {
      loaded.error = "meshfill_gdal.so lacks its functions";
      loaded.writeRaster = nullptr;
      loaded.checkCrs = nullptr;
      loaded.prepare = nullptr;
    }
    return loaded;
  }();
  return module;
}

std::string moduleMissing(const RasterModule& module) {
  return "NetCDF, GeoTIFF and --crs need GDAL's writers: " + module.error;
}

// A free name beside the destination, claimed empty, as DestinationFile names its temporary;
// the raster goes to that name with the format's extension added (GDAL reopens the file it made
// by its name, and would take a NetCDF-4 file not named .nc for a plain HDF5 one), which the
// claim keeps for this run. GDAL is not handed the claimed file itself: before it creates a
// file it asks every driver whether an existing one is theirs, which for an empty file took a
// third of the write.
class ClaimedName {
 public:
  ClaimedName(const std::string& path, const char* extension) {
    const std::string folder = folderOf(path);
    const std::string stem =
        folder + path.substr(folder.size()).substr(0, 200) + ".tmp." + std::to_string(::getpid());
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string candidate = attempt == 0 ? stem : stem + "." + std::to_string(attempt);
      const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd >= 0) {
        ::close(fd);
        claim_ = candidate;
        raster_ = candidate + extension;
        return;
      }
      if (errno != EEXIST) break;
    }
    error_ = errno;
  }
  ClaimedName(const ClaimedName&) = delete;
  ClaimedName& operator=(const ClaimedName&) = delete;
  // The raster, unless it was renamed into place, goes with the claim.
  ~ClaimedName() {
    if (claim_.empty()) return;
    if (!renamed_) ::unlink(raster_.c_str());
    ::unlink(claim_.c_str());
  }

  bool claimed() const { return !claim_.empty(); }
  int error() const { return error_; }
  const std::string& raster() const { return raster_; }
  void renamed() { renamed_ = true; }

 private:
  std::string claim_;
  std::string raster_;
  int error_ = 0;
  bool renamed_ = false;
};

RunResult writeRaster(const ProductOptions& options, const ValuedGrid& grid, double nodata) {
  const std::string& path = options.destination;
  say("   Destination file opening...");
  const RasterModule& module = rasterModule();
  if (module.writeRaster == nullptr) return RunResult{kDestinationOpenError, moduleMissing(module)};
  const bool netcdf = options.format == ProductFormat::kNetcdf;
  ClaimedName claim(path, netcdf ? ".nc" : ".tif");
  if (!claim.claimed()) {
    return RunResult{kDestinationOpenError, systemCause(path.c_str(), claim.error())};
  }
  const std::string& temporary = claim.raster();
  say("   Saving result...");
  const Region& region = *options.region;
  const std::string crs = options.crsOrDefault();
  const MeshfillRaster raster{netcdf ? 1 : 0,
                              temporary.c_str(),
                              region.columns,
                              region.rows,
                              region.west,
                              region.north,
                              region.dx,
                              region.dy,
                              crs.c_str(),
                              options.name.c_str(),
                              options.units.c_str(),
                              options.commandLine.c_str(),
                              nodata,
                              grid.values.data(),
                              1};
  char cause[512] = "";
  const int written = module.writeRaster(&raster, cause, sizeof cause);
  if (written != kRasterDone) {
    switch (written) {
      case kRasterNoMemory:
        throw std::bad_alloc();
      case kRasterBadCrs:
        return RunResult{kDestinationOpenError, "--crs " + crs + ": not a coordinate system"};
      case kRasterNoDriver:
        return RunResult{kDestinationOpenError, path + ": this GDAL has no " +
                                                    (netcdf ? "NetCDF" : "GeoTIFF") + " driver"};
      default:
        return RunResult{kDestinationWriteError,
                         path + ": cannot be written" + (*cause != '\0' ? ": " : "") + cause};
    }
  }
  // On the disk before it takes the destination's name, as the text form is.
  const int fd = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
  const bool synced = fd >= 0 && ::fsync(fd) == 0;
  if (fd >= 0) ::close(fd);
  if (!synced || std::rename(temporary.c_str(), path.c_str()) != 0) {
    const int renameError = errno;
    return RunResult{kDestinationWriteError, systemCause(path.c_str(), renameError)};
  }
  claim.renamed();
  return RunResult{};
}

}  // namespace

void prepareRasterWriters() {
  if (const RasterModule& module = rasterModule(); module.prepare != nullptr) module.prepare();
}

std::string checkCrs(const std::string& crs) {
  if (crs.empty()) return "";
  const RasterModule& module = rasterModule();
  if (module.checkCrs == nullptr) return moduleMissing(module);
  if (module.checkCrs(crs.c_str()) != kRasterDone) {
    return "--crs " + crs + ": not a coordinate system GDAL knows";
  }
  return "";
}

RunResult writeProduct(const ProductOptions& options, ValuedGrid& grid) {
  const double nodata = options.nodataValue();
  const double low = options.clampMin.value_or(-HUGE_VAL);
  const double high = options.clampMax.value_or(HUGE_VAL);
  for (std::size_t i = 0; i < grid.values.size(); ++i) {
    double& value = grid.values[i];
    value = grid.inside[i] != 0 ? std::clamp(value, low, high) : nodata;
  }
  return writeRaster(options, grid, nodata);
}

TextProduct textProduct(const ProductOptions& options) {
  TextProduct text;
  text.form = options.format == ProductFormat::kXyz ? NodeText::kXyz : NodeText::kLines;
  text.low = options.clampMin.value_or(-HUGE_VAL);
  text.high = options.clampMax.value_or(HUGE_VAL);
  text.nodata = options.nodataValue();
  return text;
}

}  // namespace meshfill
