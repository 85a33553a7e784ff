/*
 * Turns the words of the options form into checked options, or into a one-line reason for refusing
 * them. readProductOptions first sorts the words into option values and positional words, and
 * interprets the region, format and clamp only once all are collected, so options may stand
 * anywhere among the file names. A region passes through numberList for its numbers and nodesAlong
 * for its node counts. The no-data value and coordinate system are worked out on request, because
 * their defaults depend on the format and region.
 */
#include "meshfill/product_options.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace meshfill {

namespace {

// A whole argument as one finite number; nothing when any of it is not part of the number.
std::optional<double> wholeNumber(const std::string& text) {
  // strtod converts nothing from empty text and leaves end at the start, which is also the end
  // here, so without this test the check below would accept it as 0.
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(text.c_str(), &end);
  // The end test refuses trailing text such as "5x"; isfinite refuses "inf" and "nan", which
  // strtod reads without a range error. errno is cleared beforehand because strtod leaves an old
  // ERANGE in place.
  if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// The numbers of "A/B/..." in order; nothing when any part is not a finite number.
std::optional<std::vector<double>> numberList(const std::string& text) {
  std::vector<double> numbers;
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = text.find('/', start);
    // For the last part slash is npos, and substr cuts the huge count to what is left. A doubled
    // or trailing slash, as in "1/", yields an empty part, which wholeNumber refuses.
    const std::optional<double> number = wholeNumber(text.substr(start, slash - start));
    if (!number) return std::nullopt;
    numbers.push_back(*number);
    if (slash == std::string::npos) return numbers;
    start = slash + 1;
  }
}

// "-x..." or "--x...": a number such as an eps of -1 stays an argument.
bool looksLikeOption(const std::string& arg) {
  const std::size_t dashes = arg.rfind("--", 0) == 0 ? 2 : 1;
  return arg.size() > dashes && arg[0] == '-' &&
         std::isalpha(static_cast<unsigned char>(arg[dashes])) != 0;
}

// Nodes along a side: the first on the low bound, then one every step while within the high
// bound. The tolerance keeps a spacing that divides the side in decimal (0.1 into 1.0) from
// losing its last node to the rounding of the division.
std::optional<int> nodesAlong(double low, double high, double step) {
  // The step must be positive. 0.3 / 0.1 comes out just under 3 and the tolerance lifts it over,
  // giving 3 steps and 4 nodes; 1 / 0.3 is 3.33, also 3 steps. Equal bounds give 0 steps and one
  // node.
  const double steps = std::floor((high - low) / step * (1.0 + 1e-9) + 1e-9);
  // Written as a negation so that NaN is refused along with infinity and large counts. The strict
  // bound leaves room for the + 1, and casting a larger double to int would be undefined.
  if (!(steps < static_cast<double>(std::numeric_limits<int>::max()))) return std::nullopt;
  return static_cast<int>(steps) + 1;
}

// The largest grid a region may ask for: the nodes are counted in an int, as in a grid file.
constexpr double kMostNodes = 2147483647.0;

}  // namespace

bool Region::looksLikeDegrees() const {
  return west >= -180.0 && east <= 360.0 && south >= -90.0 && north <= 90.0;
}

double ProductOptions::nodataValue() const {
  if (nodata) return *nodata;
  switch (format) {
    case ProductFormat::kText:
      return 0.0;
    case ProductFormat::kNetcdf:
      return kNetcdfFill;
    default:
      return std::numeric_limits<double>::quiet_NaN();
  }
}

std::string ProductOptions::crsOrDefault() const {
  if (!crs.empty()) return crs;
  if (region && region->looksLikeDegrees()) return "EPSG:4326";
  return "";
}

bool isOptionsForm(const std::vector<std::string>& args) {
  if (args.size() == 4) return false;
  for (const std::string& arg : args) {
    if (looksLikeOption(arg)) return true;
  }
  return false;
}

std::optional<Region> readRegion(const std::string& bounds, const std::string& spacing,
                                 std::string& error) {
  const std::optional<std::vector<double>> b = numberList(bounds);
  if (!b || b->size() != 4) {
    error = "-R " + bounds + ": expected WEST/EAST/SOUTH/NORTH, four numbers";
    return std::nullopt;
  }
  const std::optional<std::vector<double>> s = numberList(spacing);
  if (!s || s->empty() || s->size() > 2) {
    error = "-I " + spacing + ": expected DX or DX/DY";
    return std::nullopt;
  }
  Region region;
  region.west = (*b)[0];
  region.east = (*b)[1];
  region.south = (*b)[2];
  region.north = (*b)[3];
  region.dx = (*s)[0];
  region.dy = s->size() == 2 ? (*s)[1] : (*s)[0];
  if (region.east < region.west || region.north < region.south) {
    error = "-R " + bounds + ": west must not exceed east, nor south north";
    return std::nullopt;
  }
  // This must come before nodesAlong, which divides by the spacing.
  if (!(region.dx > 0.0) || !(region.dy > 0.0)) {
    error = "-I " + spacing + ": the spacing must be positive";
    return std::nullopt;
  }
  const std::optional<int> columns = nodesAlong(region.west, region.east, region.dx);
  const std::optional<int> rows = nodesAlong(region.south, region.north, region.dy);
  // Each side may fit an int while the product does not: 50000 by 50000 is 2.5e9, over the limit.
  // Multiplying in double keeps the test itself from overflowing.
  if (!columns || !rows || static_cast<double>(*columns) * *rows > kMostNodes) {
    error = "-R " + bounds + " -I " + spacing + ": more nodes than a grid may have";
    return std::nullopt;
  }
  region.columns = *columns;
  region.rows = *rows;
  return region;
}

std::optional<ProductOptions> readProductOptions(const std::vector<std::string>& args,
                                                 std::string& error) {
  ProductOptions options;
  for (const std::string& arg : args) {
    options.commandLine += (options.commandLine.empty() ? "meshfill " : " ") + arg;
  }
  std::vector<std::string> positional;
  std::string bounds;
  std::string spacing;
  std::string format;
  std::string clamp;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!looksLikeOption(arg)) {
      positional.push_back(arg);
      continue;
    }
    static const char* const kWithValue[] = {"-R",    "-I",     "-f",      "--nodata",
                                             "--crs", "--name", "--units", "--clamp"};
    bool known = false;
    for (const char* option : kWithValue) known = known || arg == option;
    if (!known) {
      error = "unknown option " + arg + " (see meshfill --help)";
      return std::nullopt;
    }
    if (i + 1 == args.size()) {
      error = arg + " needs a value";
      return std::nullopt;
    }
    // The next word is taken whatever it looks like, even if it resembles an option, and the loop
    // then steps past it. A repeated option keeps its last value.
    const std::string& value = args[++i];
    if (arg == "-R") {
      bounds = value;
    } else if (arg == "-I") {
      spacing = value;
    } else if (arg == "-f") {
      format = value;
    } else if (arg == "--nodata") {
      // wholeNumber would refuse NaN, which is a valid no-data value. An overflowing number such
      // as 1e999 becomes infinite and is refused.
      char* end = nullptr;
      const double number = std::strtod(value.c_str(), &end);
      if (value.empty() || end != value.c_str() + value.size() || std::isinf(number)) {
        error = "--nodata " + value + ": not a number (NaN is allowed)";
        return std::nullopt;
      }
      options.nodata = number;
    } else if (arg == "--crs") {
      options.crs = value;
    } else if (arg == "--name") {
      options.name = value;
    } else if (arg == "--units") {
      options.units = value;
    } else {
      // Only --clamp is left of kWithValue; a name added to that table without a branch of its own
      // would land here.
      clamp = value;
    }
  }
  if (bounds.empty() != spacing.empty()) {
    error = "-R and -I go together";
    return std::nullopt;
  }
  const std::size_t wanted = bounds.empty() ? 4 : 3;
  if (positional.size() != wanted) {
    error = bounds.empty() ? "expected POINTS GRID OUTPUT EPS besides the options"
                           : "expected POINTS OUTPUT EPS besides -R and -I";
    return std::nullopt;
  }
  options.source = positional[0];
  if (bounds.empty()) {
    options.gridFile = positional[1];
  } else {
    options.region = readRegion(bounds, spacing, error);
    if (!options.region) return std::nullopt;
  }
  // Output and eps are the last two words in both forms: indexes 2 and 3 with a grid file, 1 and 2
  // with a region.
  options.destination = positional[wanted - 2];
  options.eps = positional[wanted - 1];

  const auto endsWith = [](const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
  };
  // An explicit -f wins over the extension. The match is case-sensitive, and an unrecognised
  // extension leaves format empty, which means text.
  if (format.empty()) {
    const std::string& d = options.destination;
    if (endsWith(d, ".nc")) format = "nc";
    if (endsWith(d, ".tif") || endsWith(d, ".tiff")) format = "tif";
    if (endsWith(d, ".xyz")) format = "xyz";
  }
  if (format.empty() || format == "text") {
    options.format = ProductFormat::kText;
  } else if (format == "xyz") {
    options.format = ProductFormat::kXyz;
  } else if (format == "nc" || format == "netcdf") {
    options.format = ProductFormat::kNetcdf;
  } else if (format == "tif" || format == "gtiff") {
    options.format = ProductFormat::kGeotiff;
  } else {
    error = "-f " + format + ": the formats are text, xyz, nc and tif";
    return std::nullopt;
  }
  if ((options.format == ProductFormat::kNetcdf || options.format == ProductFormat::kGeotiff) &&
      !options.region) {
    error = "a NetCDF or GeoTIFF destination needs a regular grid: give -R and -I";
    return std::nullopt;
  }
  if (options.format == ProductFormat::kText && options.nodata && std::isnan(*options.nodata)) {
    error = "--nodata NaN: the text form holds numbers only; use -f xyz";
    return std::nullopt;
  }
  if (options.name.empty()) {
    error = "--name: the variable needs a name";
    return std::nullopt;
  }

  if (!clamp.empty()) {
    const std::optional<std::vector<double>> range = numberList(clamp);
    // numberList returns at least one number, so element 0 exists below. Equal bounds pass; 5/1
    // does not.
    if (!range || range->size() > 2 || (range->size() == 2 && (*range)[1] < (*range)[0])) {
      error = "--clamp " + clamp + ": expected MIN or MIN/MAX with MIN <= MAX";
      return std::nullopt;
    }
    options.clampMin = (*range)[0];
    if (range->size() == 2) options.clampMax = (*range)[1];
  }
  return options;
}

}  // namespace meshfill
