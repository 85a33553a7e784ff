/*
 * Checks what the tool's show command prints, as aligned tables and as CSV, and its exit status. A
 * fixture writes a four-entry history and a three-record model input to a temporary directory; the
 * tests run the tool in process on those paths and compare its output character for character.
 * They share these inputs, so changing one entry or record alters the expected text of several
 * tests.
 */
#include <gtest/gtest.h>

#include "common/testing/test_support.h"
#include "tools/baruhist/testing/fixtures.h"

namespace baruhist {
namespace {

using testing::entry;
using testing::historyBytes;
using testing::runTool;

// Three records in the writer's fixed layout and in free form (commas, a
// record spread over two lines); the history holds one entry more.
constexpr const char* kModelInput =
    "        id       lon       lat    height snowDepth      maxT  averageT    p24Sum    defSwe    "
    "defRho\n"
    "     27612   37.6000   55.7500   156.000    12.000    -3.000    -7.500     1.200 -9999.000 "
    "-9999.000\n"
    "26063, 30.3, 59.95, 4.0, 20.0, -1.0, -4.0, 0.0,\n"
    "  -9999 -9999 extra words are skipped\n"
    "     22113   33.0500   68.9667    51.000     0.000     1.000     0.500     0.000 -9999.000 "
    "-9999.000\n";

class ShowTest : public ::testing::Test {
 protected:
  // Runs after the members below are initialized, so both paths are ready. The depth of -2 is
  // spelled out because entry() can only give the number of cells.
  ShowTest() {
    common::testing::writeFile(history_, historyBytes({
                                             entry({{100.0, 1.0}, {200.0, 1.0}, {300.0, 0.0}}),
                                             {0, {}},
                                             {-2, {}},
                                             entry({{333.3, 1.0}}),
                                         }));
    common::testing::writeFile(input_, kModelInput);
  }

  // Must stay declared before the two paths: members are initialized in declaration order, and
  // both initializers call dir_.file().
  common::testing::TempDir dir_;
  const std::string history_ = dir_.file("history");
  const std::string input_ = dir_.file("meteo.txt");
};

// For entry 1, swe is the sum of the densities over 100, (100 + 200 + 300) / 100 = 6, rho their
// mean, 600 / 3 = 200, and cold the 2 of 3 cells with mode 1. Depths 0 and -2 have no cells: the
// depth is printed as stored and the rest as zeros.
TEST_F(ShowTest, SweRhoAndColdShareOfEachEntry) {
  const testing::Outcome outcome = runTool({"show", history_});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out,
            "     entry     depth       swe       rho      cold\n"
            "         1         3     6.000   200.000     0.667\n"
            "         2         0     0.000     0.000     0.000\n"
            "         3        -2     0.000     0.000     0.000\n"
            "         4         1     3.333   333.300     1.000\n");
  EXPECT_EQ(outcome.err, "");
}

// The words trailing record 26063 do not shift the next one, which still lands on entry 3. Entry 4
// has no record left and shows dashes, but its computed columns are filled as usual.
TEST_F(ShowTest, ModelInputPairsRecordsWithEntriesByPosition) {
  const testing::Outcome outcome = runTool({"show", history_, "--input", input_});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out,
            "     entry        id       lon       lat     depth       swe       rho      cold\n"
            "         1     27612   37.6000   55.7500         3     6.000   200.000     0.667\n"
            "         2     26063   30.3000   59.9500         0     0.000     0.000     0.000\n"
            "         3     22113   33.0500   68.9667        -2     0.000     0.000     0.000\n"
            "         4         -         -         -         1     3.333   333.300     1.000\n");
}

// With a model input, --station takes a station number, so 27612 selects entry 1.
TEST_F(ShowTest, ProfileOfOneStationFromTheSurfaceDown) {
  testing::Outcome outcome =
      runTool({"show", history_, "--input", input_, "--station", "27612", "--profile"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out,
            "entry 1, station 27612 (lon 37.6000, lat 55.7500): depth 3 cm, swe 6.000 mm, rho "
            "200.000 kg/m3, cold 0.667\n"
            "      cell   density      mode\n"
            "         1   100.000       1.0\n"
            "         2   200.000       1.0\n"
            "         3   300.000       0.0\n");

  // Without a model input N is the entry's position.
  outcome = runTool({"show", history_, "--station", "4"});
  EXPECT_EQ(outcome.out,
            "     entry     depth       swe       rho      cold\n"
            "         4         1     3.333   333.300     1.000\n");
}

// Here 2 / 3 keeps full double precision, where the table rounds to 0.667. A profile becomes one
// row per cell, repeating the entry and the id.
TEST_F(ShowTest, CsvKeepsEveryDigit) {
  testing::Outcome outcome = runTool({"show", "--csv", history_});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out,
            "entry,depth,swe,rho,cold\n"
            "1,3,6,200,0.6666666666666666\n"
            "2,0,0,0,0\n"
            "3,-2,0,0,0\n"
            "4,1,3.333,333.3,1\n");

  outcome = runTool({"show", "--csv", history_, "--input", input_, "--station", "26063"});
  EXPECT_EQ(outcome.out, "entry,id,lon,lat,depth,swe,rho,cold\n2,26063,30.3,59.95,0,0,0,0\n");

  outcome =
      runTool({"show", "--csv", history_, "--input", input_, "--station", "27612", "--profile"});
  EXPECT_EQ(outcome.out,
            "entry,id,cell,density,mode\n1,27612,1,100,1\n1,27612,2,200,1\n1,27612,3,300,0\n");
}

TEST_F(ShowTest, FailuresAreOneLineAndStatusTwo) {
  common::testing::writeFile(dir_.file("bad-input"), "header\n12.5 1 2 3 4 5 6 7 8 9\n");
  // Four cells of two 8-byte values need 64 bytes; the single cell supplies 16.
  common::testing::writeFile(dir_.file("cut"), historyBytes({{4, {{100.0, 1.0}}}}));
  // The args lists refer to arrays that live as long as kCases, so a copied Case must not outlive
  // it.
  struct Case {
    std::initializer_list<std::string> args;
    std::string err;
  };
  const Case kCases[] = {
      {{"show", history_, "--station", "9"}, history_ + " has no entry 9 (it holds 4)"},
      {{"show", history_, "--input", input_, "--station", "9"},
       "no station 9 among the records of " + input_ + " that pair with entries of " + history_},
      {{"show", history_, "--input", dir_.file("bad-input")},
       dir_.file("bad-input") + ": line 2: the station number is not an integer"},
      {{"show", history_, "--input", dir_.file("none")},
       dir_.file("none") + ": cannot open: No such file or directory"},
      {{"show", dir_.file("cut")},
       dir_.file("cut") + ": entry 1 at byte 0: depth 4 needs 64 bytes of profile, only 16 follow"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.err);
    const testing::Outcome outcome = runTool(c.args);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err, "baruhist: " + c.err + "\n");
  }
}

}  // namespace
}  // namespace baruhist
