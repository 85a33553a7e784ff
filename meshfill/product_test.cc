// The products of the options form, run through the program and read back with GDAL's and
// NetCDF's own tools, as a user's GIS would read them.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "common/testing/run_program.h"
#include "common/testing/test_support.h"

namespace meshfill {
namespace {

using common::testing::fileExists;
using common::testing::Outcome;
using common::testing::readFile;
using common::testing::TempDir;
using common::testing::writeFile;

// Programs run in the test's own directory, so the tests can pass bare file names such as "points"
// both to meshfill and to the tools that read its products.
Outcome run(const std::string& program, const TempDir& dir, const std::vector<std::string>& args) {
  return common::testing::run(program, args, {.directory = dir.path()});
}

Outcome meshfill(const TempDir& dir, const std::vector<std::string>& args) {
  return run(MESHFILL_PROGRAM, dir, args);
}

// One node of a product, used both for xyz files read back and for the fixture's expected values.
struct XyzLine {
  double x;
  double y;
  double value;
};

// "x y value" lines, NaN spelt as either program spells it.
std::vector<XyzLine> readXyz(const std::string& text) {
  std::vector<XyzLine> lines;
  std::istringstream in(text);
  std::string x, y, value;
  // The numbers are read as words and converted by std::stod, which accepts "nan"; extracting
  // straight into a double is not sure to. An incomplete last triple is dropped.
  while (in >> x >> y >> value) {
    lines.push_back({std::stod(x), std::stod(y), std::stod(value)});
  }
  return lines;
}

// Stays 0 by 0 with no values when the size cannot be read, so the callers' comparisons fail
// instead of reading cells that do not exist.
struct Raster {
  int columns = 0;
  int rows = 0;
  std::vector<double> values;  // row by row from the north, each from the west
};

// The raster's size and cells as GDAL reads them, each to 15 digits.
Raster readRaster(const TempDir& dir, const std::string& file) {
  Raster raster;
  const Outcome info = run(GDALINFO_PROGRAM, dir, {"-json", file});
  // EXPECT rather than ASSERT, since a gtest ASSERT needs a function returning void.
  EXPECT_EQ(info.status, 0) << info.errors;
  const std::size_t size = info.output.find("\"size\":[");
  if (size == std::string::npos) return raster;
  // The searched text is 8 characters long, so parsing starts just after the bracket. Extraction
  // skips the line break and stops at the comma; the rows are the number after that first comma.
  std::istringstream(info.output.substr(size + 8)) >> raster.columns;
  std::istringstream(info.output.substr(info.output.find(',', size) + 1)) >> raster.rows;
  std::string cells;
  // One "column row" pair per line lets a single run of the tool fetch every cell. The loop order
  // fixes the order of values: a 13 by 13 raster asks for 0 0, 1 0 and so on to 12 12, matching
  // the order of the text form.
  for (int r = 0; r < raster.rows; ++r) {
    for (int c = 0; c < raster.columns; ++c) {
      cells += std::to_string(c) + " " + std::to_string(r) + "\n";
    }
  }
  // Called directly because run has no way to pass standard input.
  const Outcome values = common::testing::run(GDALLOCATIONINFO_PROGRAM, {"-valonly", file},
                                              {.directory = dir.path(), .input = cells});
  EXPECT_EQ(values.status, 0) << values.errors;
  std::istringstream in(values.output);
  std::string value;
  while (in >> value) raster.values.push_back(std::stod(value));
  return raster;
}

// The value to the printed precision of the text form.
double printed(double value) {
  // Rounds as the text form does: 10.0 / 3 becomes "3.333333" and then 3.333333, which can be
  // compared exactly with a number read from the text.
  char text[64];
  std::snprintf(text, sizeof text, "%f", value);
  return std::stod(text);
}

std::vector<std::string> filesIn(const std::string& folder) {
  std::vector<std::string> names;
  // A folder that cannot be opened gives an empty list. Each name is copied at once, because the
  // next readdir may overwrite the entry.
  if (DIR* d = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(d)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(d);
  }
  return names;
}

// Points on a square 0..4 x 0..4 with a bump inside: the hull is the square, and the surface
// is not flat, so a value written at the wrong node shows. The node at 3 3 is valued exactly 0,
// the value the surface has outside the hull: it must stay a value, not become no-data.
class ProductTest : public ::testing::Test {
 protected:
  // Builds the reference for the tests: the four-argument form writes the surface on a grid file,
  // and the options form is then held against that text. gtest runs this anew for each test, so no
  // product is left over from another one.
  void SetUp() override {
    writeFile(dir_.file("points"),
              "0 0 1\n4 0 2\n4 4 3\n0 4 4\n2 2 10\n1 3 6.5\n3 1 -2.25\n1 1 0.125\n3 3 0\n");
    // The nodes -R -1/5/-1/5 -I 0.5 makes, in its order, as a grid file.
    std::string grid = "13\n13\n";
    // Rows go from y = 5 down and columns from x = -1 up, the order in which a region's nodes are
    // numbered. There are 13 of each because (5 - -1) / 0.5 is 12 steps. Halves are exact in
    // binary and %.17g loses nothing, so both ways of giving the grid yield identical coordinates.
    for (int r = 0; r < 13; ++r) {
      for (int c = 0; c < 13; ++c) {
        char line[80];
        std::snprintf(line, sizeof line, "%.17g %.17g\n", -1 + c * 0.5, 5 - r * 0.5);
        grid += line;
      }
    }
    writeFile(dir_.file("grid"), grid);
    const Outcome text = meshfill(dir_, {"points", "grid", "text", "0.5"});
    ASSERT_EQ(text.status, 0) << text.errors;
    text_ = readFile(dir_.file("text"));
    std::istringstream in(text_);
    double x, y, value;
    while (in >> x >> y >> value) expected_.push_back({x, y, value});
    // 13 x 13 nodes; a shorter list would shift or cut the index-by-index comparisons.
    ASSERT_EQ(expected_.size(), 169u);
  }

  // The edges count as inside, since a node on the hull's border has a value. That makes 9 x 9 =
  // 81 of the 169 nodes.
  static bool inside(const XyzLine& node) {
    return node.x >= 0 && node.x <= 4 && node.y >= 0 && node.y <= 4;
  }

  // The product's values against the text form's: inside the hull the same to the printed
  // precision, outside it the no-data value.
  void expectSameValues(const std::vector<double>& product, double nodata) {
    // Asserted first, since the loop indexes both lists by the same i.
    ASSERT_EQ(product.size(), expected_.size());
    for (std::size_t i = 0; i < product.size(); ++i) {
      SCOPED_TRACE(i);
      if (inside(expected_[i])) {
        // The expected value was already rounded to six decimals by the text form, so the
        // product's fuller value is rounded the same way first.
        EXPECT_EQ(printed(product[i]), expected_[i].value);
      } else if (std::isnan(nodata)) {
        // NaN equals nothing, itself included, so it needs its own test.
        EXPECT_TRUE(std::isnan(product[i])) << product[i];
      } else {
        // The tolerance is relative because the values differ so much in size: about 1e23 for the
        // NetCDF fill value, but 1e-14 for -1.
        EXPECT_NEAR(product[i], nodata, std::fabs(nodata) * 1e-14);  // read back to 15 digits
      }
    }
  }

  TempDir dir_;
  std::string text_;
  // In the grid's order, so index i is the same node here and in each product made from kRegion.
  std::vector<XyzLine> expected_;
};

// Describes the same 13 by 13 nodes as the fixture's grid file; the two must change together.
const std::vector<std::string> kRegion = {"-R", "-1/5/-1/5", "-I", "0.5"};

// With the region in front, the positional words are points, output and eps, without a grid file.
std::vector<std::string> withRegion(std::vector<std::string> args) {
  args.insert(args.begin(), kRegion.begin(), kRegion.end());
  return args;
}

TEST_F(ProductTest, RegionGivesTheGridFilesTextByteForByte) {
  const Outcome outcome = meshfill(dir_, withRegion({"points", "region", "0.5"}));
  ASSERT_EQ(outcome.status, 0) << outcome.errors;
  EXPECT_EQ(readFile(dir_.file("region")), text_);
  EXPECT_NE(outcome.output.find("   Grid region: -1.000000/5.000000/-1.000000/5.000000, spacing "
                                "0.500000/0.500000, 13x13 nodes\n"),
            std::string::npos)
      << outcome.output;
}

TEST_F(ProductTest, EveryFormatHoldsTheValuesAndNoDataOutsideTheHull) {
  struct Case {
    const char* file;
    std::vector<std::string> options;
    double nodata;
  };
  // Where no option is given, the expected no-data value is the format's default. The last case
  // must stay the xyz one with -5, because the comparison after the loop reads the out.xyz it
  // leaves behind.
  const Case kCases[] = {
      {"out.nc", {}, 9.9692099683868690e+36},
      {"out.tif", {}, NAN},
      {"out.xyz", {}, NAN},
      {"out.tif", {"--nodata", "-9999"}, -9999},
      {"out.nc", {"--nodata", "-1"}, -1},
      {"out.xyz", {"--nodata", "-5"}, -5},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.file) + (c.options.empty() ? "" : " " + c.options[1]));
    std::vector<std::string> args = withRegion(c.options);
    args.insert(args.end(), {"points", c.file, "0.5"});
    const Outcome outcome = meshfill(dir_, args);
    ASSERT_EQ(outcome.status, 0) << outcome.errors;
    if (std::string(c.file).ends_with(".xyz")) {
      const std::vector<XyzLine> nodes = readXyz(readFile(dir_.file(c.file)));
      std::vector<double> values;
      for (std::size_t i = 0; i < nodes.size(); ++i) {
        // Exact equality holds because these coordinates are multiples of 0.5.
        EXPECT_EQ(nodes[i].x, expected_[i].x);
        EXPECT_EQ(nodes[i].y, expected_[i].y);
        values.push_back(nodes[i].value);
      }
      expectSameValues(values, c.nodata);
    } else {
      expectSameValues(readRaster(dir_, c.file).values, c.nodata);
    }
  }
  // The grid file's nodes in the xyz form, too: the same nodes, in its order.
  ASSERT_EQ(meshfill(dir_, {"--nodata", "-5", "points", "grid", "grid.xyz", "0.5"}).status, 0);
  // Both files were written with a no-data value of -5, so even the nodes outside the hull must
  // agree byte for byte.
  EXPECT_EQ(readFile(dir_.file("grid.xyz")), readFile(dir_.file("out.xyz")));
}

TEST_F(ProductTest, GeoreferencingAndAttributes) {
  ASSERT_EQ(
      meshfill(dir_, withRegion({"--units", "mm", "--name", "swe", "points", "out.nc", "0.5"}))
          .status,
      0);
  // A bare number is accepted as an EPSG code. The given system also overrides the one this
  // degree-sized region would get by default.
  ASSERT_EQ(meshfill(dir_, withRegion({"--crs", "32633", "points", "utm.tif", "0.5"})).status, 0);
  // Bounds of 1000 and more cannot be degrees, so this file should carry no coordinate system. The
  // region lies far from the points, which does not matter as only its georeferencing is checked.
  ASSERT_EQ(
      meshfill(dir_, {"-R", "1000/1004/2000/2004", "-I", "1", "points", "plain.tif", "0.5"}).status,
      0);

  // Cells centred on the nodes: the raster's corners lie half a spacing outside the region.
  for (const char* file : {"out.nc", "utm.tif"}) {
    SCOPED_TRACE(file);
    const Outcome info = run(GDALINFO_PROGRAM, dir_, {"-json", file});
    ASSERT_EQ(info.status, 0) << info.errors;
    EXPECT_NE(info.output.find("\"size\":[\n    13,\n    13\n  ]"), std::string::npos);
    // The left edge is -1 - 0.25 = -1.25 and the top edge 5 + 0.25 = 5.25; the last number is
    // negative because rows run southwards.
    EXPECT_NE(info.output.find("\"geoTransform\":[\n    -1.25,\n    0.5,\n    0.0,\n    5.25,\n"
                               "    0.0,\n    -0.5\n  ]"),
              std::string::npos)
        << info.output;
  }
  const std::string degrees = run(GDALINFO_PROGRAM, dir_, {"-json", "out.nc"}).output;
  // The system's description is a string inside JSON, so its quotes appear in the output with a
  // backslash before them.
  EXPECT_NE(degrees.find("ID[\\\"EPSG\\\",4326]"), std::string::npos);
  const std::string utm = run(GDALINFO_PROGRAM, dir_, {"-json", "utm.tif"}).output;
  EXPECT_NE(utm.find("ID[\\\"EPSG\\\",32633]"), std::string::npos);
  const std::string plain = run(GDALINFO_PROGRAM, dir_, {"-json", "plain.tif"}).output;
  EXPECT_EQ(plain.find("coordinateSystem"), std::string::npos) << plain;

  const Outcome header = run(NCDUMP_PROGRAM, dir_, {"-h", "out.nc"});
  ASSERT_EQ(header.status, 0) << header.errors;
  // ncdump shows the fill value to 15 digits, shorter than the constant in the header. The last
  // entry is the command line as readProductOptions joined it.
  for (const char* attribute :
       {"double lat(lat)", "double lon(lon)", "lat:units = \"degrees_north\"",
        "lon:units = \"degrees_east\"", "double swe(lat, lon)",
        "swe:_FillValue = 9.96920996838687e+36", "swe:units = \"mm\"", "swe:long_name = \"swe\"",
        ":Conventions = \"CF-",
        "meshfill -R -1/5/-1/5 -I 0.5 --units mm --name swe points out.nc 0.5"}) {
    EXPECT_NE(header.output.find(attribute), std::string::npos) << attribute << header.output;
  }
}

TEST_F(ProductTest, ClampClipsOnlyValuesInside) {
  ASSERT_EQ(meshfill(dir_, withRegion({"--clamp", "0/5", "points", "out.xyz", "0.5"})).status, 0);
  const std::vector<XyzLine> product = readXyz(readFile(dir_.file("out.xyz")));
  ASSERT_EQ(product.size(), expected_.size());
  int clipped = 0;
  for (std::size_t i = 0; i < product.size(); ++i) {
    if (!inside(expected_[i])) {
      // A node outside must stay NaN: clipping it with fmax and fmin would turn it into the number
      // 0.
      EXPECT_TRUE(std::isnan(product[i].value));
      continue;
    }
    const double want = std::fmin(std::fmax(expected_[i].value, 0.0), 5.0);
    // The expected value carries the text form's rounding, up to 5e-7, hence the tolerance.
    EXPECT_NEAR(product[i].value, want, 1e-6);
    clipped += want != expected_[i].value;
  }
  // Without a clipped node the test would pass even if --clamp did nothing.
  EXPECT_GT(clipped, 0);  // the fixture has values on both sides
}

TEST_F(ProductTest, OneRowAndOneColumnAndASpacingThatDoesNotDivide) {
  struct Case {
    std::vector<std::string> region;
    int columns;
    int rows;
    double lastX;
    double lastY;
  };
  // In the last case 4 / 1.5 is 2.67, so two whole steps and three nodes a side; the grid ends at
  // x = 3 and y = 1, short of the region's edges.
  const Case kCases[] = {
      {{"-R", "0/4/2/2", "-I", "1"}, 5, 1, 4, 2},
      {{"-R", "3/3/0/4", "-I", "1"}, 1, 5, 3, 0},
      {{"-R", "0/4/0/4", "-I", "1.5"}, 3, 3, 3, 1},  // columns 0, 1.5, 3; rows 4, 2.5, 1
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.region[1] + " " + c.region[3]);
    std::vector<std::string> args = c.region;
    args.insert(args.end(), {"points", "line.tif", "0.5"});
    ASSERT_EQ(meshfill(dir_, args).status, 0);
    const Raster raster = readRaster(dir_, "line.tif");
    EXPECT_EQ(raster.columns, c.columns);
    EXPECT_EQ(raster.rows, c.rows);
    // The destination is the last word but one. Changing only its extension makes the same grid in
    // the xyz form.
    args[args.size() - 2] = "line.xyz";
    ASSERT_EQ(meshfill(dir_, args).status, 0);
    const std::vector<XyzLine> nodes = readXyz(readFile(dir_.file("line.xyz")));
    ASSERT_EQ(nodes.size(), raster.values.size());
    EXPECT_EQ(nodes.back().x, c.lastX);
    EXPECT_EQ(nodes.back().y, c.lastY);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      // These regions lie within the hull, so no NaN turns up to break the equality.
      EXPECT_EQ(printed(raster.values[i]), nodes[i].value) << i;
    }
  }
}

TEST_F(ProductTest, BadOptionsAndFailedWritesLeaveNoFile) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* error;
  };
  // The status tells the kinds of failure apart: 1 for a mistake in the options, 2 for a bad eps,
  // 3 for a missing points file and 7 for a destination that cannot be written. The folder "no" is
  // not created, which is what makes the last two fail.
  const Case kCases[] = {
      {withRegion({"--crs", "EPSG:999999", "points", "bad.nc", "0.5"}), 1, "--crs EPSG:999999"},
      {withRegion({"--clamp", "x", "points", "bad.tif", "0.5"}), 1, "--clamp x"},
      {{"-R", "0/1/0/1", "points", "bad.nc", "0.5"}, 1, "-R and -I go together"},
      {{"--nodata", "0", "points", "grid", "bad.tif", "0.5"}, 1, "needs a regular grid"},
      {withRegion({"-f", "jpeg", "points", "bad", "0.5"}), 1, "-f jpeg"},
      {withRegion({"points", "bad.tif", "0"}), 2, "eps '0'"},
      {withRegion({"missing", "bad.nc", "0.5"}), 3, "missing"},
      {withRegion({"points", "no/bad.nc", "0.5"}), 7, "no/bad.nc: No such file or directory"},
      {withRegion({"points", "no/bad.tif", "0.5"}), 7, "no/bad.tif: No such file or directory"},
  };
  // Taken after SetUp, so it holds points, grid and text. Each failed run must leave this list as
  // it was, which also rules out a partly written or temporary file.
  const std::vector<std::string> before = filesIn(dir_.path());
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.error);
    const Outcome outcome = meshfill(dir_, c.args);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_TRUE(outcome.errors.starts_with("meshfill: ")) << outcome.errors;
    EXPECT_NE(outcome.errors.find(c.error), std::string::npos) << outcome.errors;
    EXPECT_EQ(filesIn(dir_.path()), before);
  }
}

}  // namespace
}  // namespace meshfill
