// The options of meshfill's products: a grid given by a region and a spacing instead of a grid
// file, the destination's format, the value of nodes outside the points' hull, the coordinate
// system and the variable's name and units, and a range the values are clipped to.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace meshfill {

enum class ProductFormat { kText, kXyz, kNetcdf, kGeotiff };

// The default fill value of a NetCDF double variable, which readers take for missing without
// being told.
inline constexpr double kNetcdfFill = 9.9692099683868690e+36;

// A regular grid of nodes on a region, the nodes on its edges (each node is a point, and the
// first and last column lie on west and east, the first and last row on north and south).
// Columns run from west every dx while they stay within east, rows from north every dy down
// while they stay within south: a spacing that does not divide the region leaves the last
// column short of east (the last row short of south) by less than a spacing. A region whose
// west equals east has one column; one whose south equals north has one row.
struct Region {
  double west = 0.0;
  double east = 0.0;
  double south = 0.0;
  double north = 0.0;
  double dx = 0.0;
  double dy = 0.0;
  int columns = 0;
  int rows = 0;

  double x(int column) const { return west + column * dx; }
  double y(int row) const { return north - row * dy; }
  // True when every bound is a longitude or latitude: -180..360 east-west, -90..90 north-south.
  bool looksLikeDegrees() const;
};

// The command line's options form, as read.
struct ProductOptions {
  std::string source;
  std::string gridFile;  // empty with a region
  std::optional<Region> region;
  std::string destination;
  std::string eps;
  ProductFormat format = ProductFormat::kText;
  std::optional<double> nodata;  // when absent: nodataValue's default
  std::string crs;               // as given; empty: chosen by crsOrDefault
  std::string name = "swe";
  std::string units;
  std::optional<double> clampMin;
  std::optional<double> clampMax;
  std::string commandLine;  // the words of the command, for the products' history

  // The value written for a node outside the hull: the one given, else 0 in the text form (as
  // ever), the NetCDF fill value in NetCDF, NaN in GeoTIFF and xyz.
  double nodataValue() const;
  // The coordinate system written: the one given, or geographic WGS 84 (EPSG:4326) for a
  // region that looks like degrees, or none (empty).
  std::string crsOrDefault() const;
};

// True when the arguments (after the program's name) are the options form: some argument
// other than the four of the specified form is an option ('-' or '--', then a letter). Four
// arguments alone are always the specified form, whatever they hold.
bool isOptionsForm(const std::vector<std::string>& args);

// Reads the options form. On a mistake returns nothing and sets error to one line saying what
// is wrong ("-I 0: the spacing must be positive").
std::optional<ProductOptions> readProductOptions(const std::vector<std::string>& args,
                                                 std::string& error);

// Reads "WEST/EAST/SOUTH/NORTH" and "DX[/DY]" into a region with its node counts; on a mistake
// returns nothing with the reason in error.
std::optional<Region> readRegion(const std::string& bounds, const std::string& spacing,
                                 std::string& error);

}  // namespace meshfill
