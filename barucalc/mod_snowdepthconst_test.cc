#include "barucalc/mod_snowdepthconst.h"

#include <gtest/gtest.h>

namespace barucalc {
namespace {

TEST(SnowLaws, FreshSnowDensity) {
  const struct {
    double t;
    double density;
    double tolerance;  // 0: exact
  } kCases[] = {
      {-0.01, kReferenceFreshDensity, 0},  // the reference is this value, written out
      {0.0, 119.17, 5e-3},
      {2.0, 159.2, 1e-9},
      {4.0, 199.2, 1e-9},
      {4.04, 200.0, 0},
      {30.0, 200.0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.t);
    if (c.tolerance == 0.0) {
      EXPECT_EQ(freshSnowDensity(c.t), c.density);
    } else {
      EXPECT_NEAR(freshSnowDensity(c.t), c.density, c.tolerance);
    }
  }
}

TEST(SnowLaws, LoadDensityWithoutLoad) {
  // Known to three decimals, cut off rather than rounded: 111.377... and 183.050...
  EXPECT_NEAR(loadDensity(0.0, false), 111.3775, 5e-4);
  EXPECT_NEAR(loadDensity(0.0, true), 183.0505, 5e-4);
}

}  // namespace
}  // namespace barucalc
