/*
 * Checks the reading of the options form directly, without starting the program or opening a file.
 * Words and region texts go to readRegion, isOptionsForm and readProductOptions, and the returned
 * fields, the defaults derived from them or the error text are compared with the expected ones.
 * The file names are therefore mere words and need not exist.
 */
#include "meshfill/product_options.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace meshfill {
namespace {

TEST(ProductOptionsTest, RegionCountsNodesFromTheLowEdges) {
  struct Case {
    const char* bounds;
    const char* spacing;
    int columns;
    int rows;
  };
  const Case kCases[] = {
      {"0/1/0/1", "0.1", 11, 11},          // a decimal spacing keeps its last node
      {"0/1/0/1", "0.3", 4, 4},            // 0, 0.3, 0.6, 0.9: the last short of the edge
      {"0/2/0/1", "0.5/0.25", 5, 5},       // DX/DY
      {"10/20/5/5", "1", 11, 1},           // one row
      {"7/7/0/3", "1", 1, 4},              // one column
      {"-180/180/-90/90", "1", 361, 181},  // whole degrees
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.bounds) + " " + c.spacing);
    std::string error;
    const std::optional<Region> region = readRegion(c.bounds, c.spacing, error);
    ASSERT_TRUE(region) << error;
    EXPECT_EQ(region->columns, c.columns);
    EXPECT_EQ(region->rows, c.rows);
    // The last node may pass the edge by rounding, as nodesAlong's tolerance allows, hence the
    // 1e-9. Row 0 is north - 0 * dy, so its comparison below can be exact.
    EXPECT_LE(region->x(region->columns - 1), region->east + 1e-9);
    EXPECT_GE(region->y(region->rows - 1), region->south - 1e-9);
    EXPECT_EQ(region->y(0), region->north);
  }
}

TEST(ProductOptionsTest, OnlyAnOptionMakesTheOptionsForm) {
  using Args = std::vector<std::string>;
  EXPECT_FALSE(isOptionsForm(Args{"-R", "a", "b", "c"}));  // four are always the file names
  EXPECT_FALSE(isOptionsForm(Args{"a", "b", "c", "d", "e"}));
  // A dash before a digit is no option, so five words with an eps of -1 are still not the options
  // form.
  EXPECT_FALSE(isOptionsForm(Args{"a", "b", "c", "-1", "e"}));
  EXPECT_TRUE(isOptionsForm(Args{"--nodata", "-1", "a", "b", "c", "1"}));
  EXPECT_TRUE(isOptionsForm(Args{"-R", "0/1/0/1", "-I", "1", "a", "b", "1"}));
}

TEST(ProductOptionsTest, ReadsFormatsDefaultsAndValues) {
  std::string error;
  // error is cleared first so that a failed ASSERT_TRUE prints the reason of this reading alone.
  const auto read = [&](std::vector<std::string> args) {
    error.clear();
    return readProductOptions(args, error);
  };
  // The .nc extension picks the format, and bounds within degrees pick the default coordinate
  // system.
  auto o = read({"-R", "20/40/50/70", "-I", "0.1", "p", "out.nc", "0.5"});
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->format, ProductFormat::kNetcdf);
  EXPECT_EQ(o->nodataValue(), kNetcdfFill);
  EXPECT_EQ(o->crsOrDefault(), "EPSG:4326");
  EXPECT_EQ(o->source, "p");
  EXPECT_EQ(o->destination, "out.nc");
  EXPECT_EQ(o->eps, "0.5");
  EXPECT_EQ(o->commandLine, "meshfill -R 20/40/50/70 -I 0.1 p out.nc 0.5");

  // Options stand between the positional words here. The bound 9000 exceeds 360, so the region
  // does not pass for degrees.
  o = read({"p", "-R", "0/9000/0/9000", "-I", "100", "out.tif", "--clamp", "0/5", "1"});
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->format, ProductFormat::kGeotiff);
  EXPECT_TRUE(std::isnan(o->nodataValue()));
  EXPECT_EQ(o->crsOrDefault(), "");  // metres, say: no coordinate system is guessed
  EXPECT_EQ(o->clampMin, 0.0);
  EXPECT_EQ(o->clampMax, 5.0);

  // Without -R four positional words are expected, the second being the grid file.
  o = read({"--nodata", "-9999", "-f", "xyz", "p", "g", "out.nc", "1"});
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->format, ProductFormat::kXyz);  // -f wins over the extension
  EXPECT_EQ(o->gridFile, "g");
  EXPECT_EQ(o->nodataValue(), -9999.0);

  // One number after --clamp sets the lower limit only.
  o = read({"--clamp", "0", "p", "g", "out.txt", "1"});
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->format, ProductFormat::kText);
  EXPECT_EQ(o->nodataValue(), 0.0);  // as the four-argument form writes
  EXPECT_EQ(o->clampMin, 0.0);
  EXPECT_FALSE(o->clampMax);
}

TEST(ProductOptionsTest, MistakesAreNamed) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  // Each case holds a single mistake, because reading stops at the first one found. With 1e-9 a
  // side has about 1e9 nodes, which fits an int; it is the product, about 1e18, that is refused.
  // The nan case relies on "o" having no extension, which makes the format text.
  const Case kCases[] = {
      {{"--bogus", "1", "p", "g", "o", "1"}, "unknown option --bogus"},
      {{"p", "g", "o", "1", "--nodata"}, "--nodata needs a value"},
      {{"-R", "0/1/0/1", "p", "o", "1"}, "-R and -I go together"},
      {{"-R", "0/1/0", "-I", "1", "p", "o", "1"}, "expected WEST/EAST/SOUTH/NORTH"},
      {{"-R", "1/0/0/1", "-I", "1", "p", "o", "1"}, "west must not exceed east"},
      {{"-R", "0/1/0/1", "-I", "0", "p", "o", "1"}, "the spacing must be positive"},
      {{"-R", "0/1/0/1", "-I", "1/2/3", "p", "o", "1"}, "expected DX or DX/DY"},
      {{"-R", "0/1/0/1", "-I", "1e-9", "p", "o", "1"}, "more nodes than a grid may have"},
      {{"-R", "0/1/0/1", "-I", "1", "p", "g", "o", "1"}, "expected POINTS OUTPUT EPS"},
      {{"--nodata", "0", "p", "o", "1"}, "expected POINTS GRID OUTPUT EPS"},
      {{"-f", "png", "p", "g", "o", "1"}, "the formats are text, xyz, nc and tif"},
      {{"--nodata", "0", "p", "g", "o.tif", "1"}, "needs a regular grid"},
      {{"--nodata", "x", "p", "g", "o", "1"}, "--nodata x: not a number"},
      {{"--nodata", "nan", "p", "g", "o", "1"}, "the text form holds numbers only"},
      {{"--clamp", "5/1", "p", "g", "o", "1"}, "MIN <= MAX"},
      {{"--name", "", "p", "g", "o", "1"}, "needs a name"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.error);
    std::string error;
    EXPECT_FALSE(readProductOptions(c.args, error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace meshfill
