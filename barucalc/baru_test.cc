/*
 * Drives the snow step through hand-worked profiles, route limits, layer splits, vanished packs
 * and short storage, and checks what comes back. Most tests fill the inputs of a Step, call run()
 * once and then read its outputs; run() rebuilds the output arrays, so inputs have to be set
 * before it. Two tests call baru directly because they need array sizes that run() would not give.
 * The season test instead feeds each result back in as the next old pack and folds the outputs
 * into one number. The route taken travels through the global common::debug_route, which each call
 * overwrites, so it is read right after the call.
 */
#include "barucalc/baru.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "barucalc/mod_snowdepthconst.h"
#include "common/mod_errors.h"

namespace barucalc {
namespace {

// Fills outputs before a call: a value the kernel leaves unwritten stays NaN and fails equality
// and tolerance checks alike.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// In the kept-pack cases with precipitation the surface cell is expected at exactly this density
// plus the whole number k.
constexpr double kRef = kReferenceFreshDensity;

// Interleaves densities and modes into the stored (density, mode) layout.
std::vector<double> profileOf(const std::vector<double>& rho, const std::vector<double>& mode) {
  // The length of rho decides the number of cells, so mode needs at least as many entries. {100,
  // 120} with {1, 0} becomes 100, 1, 120, 0.
  std::vector<double> data;
  for (std::size_t i = 0; i < rho.size(); ++i) {
    data.push_back(rho[i]);
    data.push_back(mode[i]);
  }
  return data;
}

std::vector<double> repeated(std::size_t n, double v) { return std::vector<double>(n, v); }

// One call of the kernel as the per-station calculation makes it: the new
// profile allocated with max(observed, 0) cells of undefined (here NaN)
// content, layer arrays of `layers` entries holding a marker.
struct Step {
  // The defaults describe a dry frost day. A test that sets only depths therefore gets dry
  // snowfall, removal or settling, and no precipitation adjustment.
  double t = -1.0;
  double tMax = -1.0;
  double p24 = 0.0;
  std::int32_t layers = 0;
  std::vector<double> oldProfile;  // (density, mode) per cell
  std::int32_t observed = 0;

  int route = 0;
  // Handed to baru by reference: the observed depth goes in and the final depth comes out.
  std::int32_t depth = 0;
  std::vector<double> newProfile;
  double swe = kNaN;
  double rho = kNaN;
  std::vector<double> sweByLayers;
  std::vector<double> rhoByLayers;

  // A failed ASSERT here leaves only run(), not the calling test, which then goes on with route
  // still at its initial 0.
  void run() {
    // Sized by the observed depth, not the final one. After a disbelieved rise from 2 to 73 cells
    // it holds 146 doubles of which only the first 4 are written, so readers must go by depth and
    // not by the vector's size.
    newProfile.assign(2 * static_cast<std::size_t>(std::max(observed, 0)), kNaN);
    sweByLayers.assign(static_cast<std::size_t>(std::max(layers, 0)), -1.0);
    rhoByLayers.assign(static_cast<std::size_t>(std::max(layers, 0)), -1.0);
    // baru overwrites its depth argument, so a copy is passed and observed keeps the input.
    depth = observed;
    // 0 is no route, so a step that sets none cannot pass for the one run before it.
    common::debug_route = 0;
    // The old depth comes from the vector's size and so always matches its storage. oldProfile is
    // passed itself, not a copy: after a snowfall it holds the compacted densities, which the
    // tests compare.
    ASSERT_EQ(baru(t, tMax, p24, layers, static_cast<std::int32_t>(oldProfile.size() / 2), depth,
                   oldProfile, newProfile, swe, rho, sweByLayers, rhoByLayers),
              0);
    route = common::debug_route;
  }
  // Cells count from 1 at the surface: cell 3 has its density at index 4 and its mode at index 5.
  // Valid only after run() and for i up to the number of allocated cells.
  double density(std::int32_t i) const { return newProfile[2 * static_cast<std::size_t>(i - 1)]; }
  double mode(std::int32_t i) const { return newProfile[2 * static_cast<std::size_t>(i - 1) + 1]; }
};

// Tolerance 0 means the exact value; otherwise half a unit of the last
// printed decimal.
void expectValue(double actual, double expected, double tolerance) {
  if (tolerance == 0.0) {
    EXPECT_EQ(actual, expected);
  } else {
    EXPECT_NEAR(actual, expected, tolerance);
  }
}

// The rows are filled by position, so a new field in the middle shifts the meaning of each row.
// observed and the length of rho differ where the kernel resets the depth.
struct ProfileCase {
  const char* name;
  double t, tMax, p24;
  std::vector<double> oldRho, oldMode;
  std::int32_t observed;
  int route;
  std::vector<double> rho, mode;  // expected new profile; its length is the final depth
  double tolerance;
  std::vector<double> oldRhoAfter;  // expected old densities afterwards; empty: unchanged
};

// Melt row 100, 200, 300 to 2 cells: the lost cell holds 1 kg/m2, half of it shared by two cells
// gives w = 0.00025 m. Cell 1 becomes 200 x 0.975 + 25 = 220, and half of 2 mm over 0.02 m adds
// 50: 270. Settling row: the lost 100 spreads as 33.3333 onto each of 3 cells. Cap row 500, 650,
// 550, 800: 800 keeps 700 and passes 100 up, so 550 becomes 650 and the flow stops.
TEST(Baru, StepsGiveTheWorkedProfiles) {
  // clang-format off
  const ProfileCase kCases[] = {
      {"new pack, warm-laid", -3, 0, 0, {}, {}, 3, 1,
       {84.0135, 111.6239, 111.9517}, {0, 0, 0}, 5e-5, {}},
      {"new pack, cold-laid", -8, 0, 0, {}, {}, 3, 1,
       {70.2548, 183.1092, 183.2614}, {1, 1, 1}, 5e-5, {}},
      {"new pack at 0 degrees", 0, 0, 0, {}, {}, 1, 1, {119.17}, {0}, 5e-3, {}},

      {"unchanged depth, no precipitation: exact copy", 2, 3, 0,
       {150, 250.125, 300}, {1, 0, 1}, 3, 2, {150, 250.125, 300}, {1, 0, 1}, 0, {}},
      {"unseen snow, T 2, O 5: k = 2", 2, 3, 1.5,
       repeated(5, 150), repeated(5, 0), 5, 2,
       {kRef + 2, 152, 152, 152, 152}, repeated(5, 0), 0, {}},
      {"unseen snow, T 2, O 30: k = 0", 2, 3, 0.1,
       repeated(30, 200), repeated(30, 1), 30, 2,
       [] { auto v = repeated(30, 200); v[0] = kRef; return v; }(), repeated(30, 1), 0, {}},
      {"unseen snow, T -10, O 10: k = -2", -10, -5, 3,
       repeated(10, 200), repeated(10, 1), 10, 2,
       [] { auto v = repeated(10, 198); v[0] = kRef - 2; return v; }(), repeated(10, 1), 0, {}},
      {"rise of 71 keeps the old pack", -1, 0, 0, {150, 160}, {0, 1}, 73, 2,
       {150, 160}, {0, 1}, 0, {}},

      {"dry, T -3: light fresh snow leaves the old pack", -3, 0, 0,
       {150, 200, 250}, {0, 0, 0}, 5, 4,
       {84.0135, 111.6239, 150, 200, 250}, {0, 0, 0, 0, 0}, 5e-5, {}},
      {"dry, T -8: top old cell compacted by the cold law", -8, 0, 0,
       {100, 120}, {1, 0}, 4, 4,
       {70.2548, 183.1092, 183.2614, 120}, {1, 1, 1, 0}, 5e-5, {183.2614, 120}},
      {"dry, T -1: very light top cell lowered to the load density", -1, 0, 0,
       {114, 130}, {0, 0}, 3, 4, {102.7547, 111.6789, 130}, {0, 0, 0}, 5e-5, {111.6789, 130}},
      {"dry: the load grows by each old cell as compacted", -8, 0, 0,
       {100, 500, 100}, {1, 0, 1}, 5, 4, {70.2548, 183.1092, 183.2614, 500, 183.8293},
       {1, 1, 1, 0, 1}, 5e-5, {183.2614, 500, 183.8293}},

      {"wet, T 2: surplus and rain", 2, 3, 5, {150, 200}, {0, 0}, 4, 3,
       {188.8120, 181.5660, 219.8395, 269.8395}, {0, 0, 0, 0}, 5e-5, {155.0284, 205.0284}},
      {"wet, T 0.5: no rain below 1 degree", 0.5, 3, 5, {150, 200}, {0, 0}, 4, 3,
       {120.2509, 113.0050, 151.2784, 201.2784}, {0, 0, 0, 0}, 5e-5, {151.2784, 201.2784}},
      {"wet, T 2, precipitation below the fresh snow: no water", 2, 3, 2, {150, 200}, {0, 0}, 4, 3,
       {124.0009, 116.7550, 155.0284, 205.0284}, {0, 0, 0, 0}, 5e-5, {155.0284, 205.0284}},

      {"removal: top cells go with their mass", -1, 5, 7, {100, 200.5, 300}, {1, 0, 1}, 2, 5,
       {200.5, 300}, {0, 1}, 0, {}},
      {"settling keeps the mass (exactly 25 % lost)", -1, -1, 9,
       {100, 120, 150, 200}, {1, 1, 0, 0}, 3, 6,
       {153.3333, 183.3333, 233.3333}, {1, 0, 0}, 5e-5, {}},
      {"settling onto one cell: the surface surplus is lost", 0, -1, 0,
       {400, 300, 200}, {0, 0, 1}, 1, 6, {700}, {1}, 0, {}},
      {"melt: half of the melt water and precipitation kept", 1, 3, 2,
       {100, 200, 300}, {1, 0, 1}, 2, 7, {270, 367.5}, {0, 1}, 1e-9, {}},
      {"melt without precipitation", -1, 0, 0, {100, 200, 300, 400}, {1, 0, 1, 0}, 3, 7,
       {213.3333, 311.6667, 410}, {0, 1, 0}, 5e-5, {}},

      {"cap: surplus moves upward until a cell takes it", 2, 3, 0,
       {500, 650, 550, 800}, {0, 0, 0, 0}, 4, 2, {500, 650, 650, 700}, {0, 0, 0, 0}, 0, {}},
      {"cap: surplus of the surface cell is lost", 2, 3, 0, {690, 720}, {0, 0}, 2, 2,
       {700, 700}, {0, 0}, 0, {}},
  };
  // clang-format on
  for (const ProfileCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Step s;
    s.t = c.t;
    s.tMax = c.tMax;
    s.p24 = c.p24;
    s.oldProfile = profileOf(c.oldRho, c.oldMode);
    s.observed = c.observed;
    s.run();
    EXPECT_EQ(s.route, c.route);
    const auto depth = static_cast<std::int32_t>(c.rho.size());
    // ASSERT, because the loop below indexes by the expected depth and could run past a shorter
    // profile. It ends the whole test, so later rows are not run.
    ASSERT_EQ(s.depth, depth);
    double sum = 0.0;
    for (std::int32_t i = 1; i <= depth; ++i) {
      SCOPED_TRACE("cell " + std::to_string(i));
      expectValue(s.density(i), c.rho[static_cast<std::size_t>(i - 1)], c.tolerance);
      EXPECT_EQ(s.mode(i), c.mode[static_cast<std::size_t>(i - 1)]);
      sum += c.rho[static_cast<std::size_t>(i - 1)];
    }
    // The expected sum is built from rounded densities. Each of them may be off by the tolerance,
    // so the sum may be off by depth times that, and 0.01 m per cell scales it; 1e-9 leaves room
    // for rounding in the rows with tolerance 0.
    EXPECT_NEAR(s.swe, 0.01 * sum, 0.01 * depth * c.tolerance + 1e-9);
    // In the mean the number of cells cancels, leaving the tolerance of a single cell. The
    // division needs at least one expected cell in each row.
    EXPECT_NEAR(s.rho, sum / depth, c.tolerance + 1e-9);

    // An empty list demands bit-equal densities, also for the snowfall at -3 degrees, where the
    // load is too light to compact anything. A list that is given is compared with the row's
    // tolerance.
    const std::vector<double>& oldAfter = c.oldRhoAfter.empty() ? c.oldRho : c.oldRhoAfter;
    for (std::size_t i = 0; i < c.oldRho.size(); ++i) {
      SCOPED_TRACE("old cell " + std::to_string(i + 1));
      expectValue(s.oldProfile[2 * i], oldAfter[i], c.oldRhoAfter.empty() ? 0.0 : c.tolerance);
      // Compaction may change old densities but not old modes, so these are compared exactly in
      // each row.
      EXPECT_EQ(s.oldProfile[2 * i + 1], c.oldMode[i]);
    }
  }
}

// The densities add up to 570, and 570 x 0.01 m = 5.7 kg/m2 must survive the loss of one cell. The
// default temperatures of -1 lead to settling, as a loss of exactly 25 % does not count as
// removal.
TEST(Baru, SettlingKeepsTheWaterEquivalent) {
  Step s;
  s.oldProfile = profileOf({100, 120, 150, 200}, {1, 1, 0, 0});
  s.observed = 3;
  s.run();
  EXPECT_EQ(s.route, 6);
  EXPECT_NEAR(s.swe, 5.7, 1e-12);
}

// A fixed pseudo-random sequence (64-bit linear congruential), so that the
// same steps can be replayed by an independent evaluation.
class StepGenerator {
 public:
  // The state wraps modulo 2^64, which unsigned arithmetic defines. The low bits of such a
  // generator repeat after short periods, so only the upper 31 bits are handed out.
  std::uint64_t next() {
    state_ = state_ * 6364136223846793005u + 1442695040888963407u;
    return state_ >> 33;
  }
  // (next() % n + offset) / 100, a value with two decimals.
  double hundredths(std::uint64_t n, std::int64_t offset) {
    // The remainder is made signed before the offset is added; in unsigned arithmetic a negative
    // offset would wrap. With n = 4001 and offset -2500 the result runs from -25.00 to 15.00.
    return static_cast<double>(static_cast<std::int64_t>(next() % n) + offset) / 100.0;
  }

 private:
  // Another start value gives other steps, and so needs another expected fingerprint.
  std::uint64_t state_ = 20240229;
};

// FNV-1a folding of 64-bit values.
struct Fingerprint {
  std::uint64_t h = 0xcbf29ce484222325u;
  // Folds a whole 64-bit word per round rather than single bytes, so the result is not that of a
  // bytewise FNV-1a. The order of the calls matters.
  void add(std::uint64_t v) {
    h ^= v;
    h *= 0x100000001b3u;
  }
  // Works on the bit pattern, so even 0.0 and -0.0 count as different.
  void add(double v) { add(std::bit_cast<std::uint64_t>(v)); }
  void add(const std::vector<double>& values) {
    for (double v : values) add(v);
  }
};

// 300 stations through 12 terms each, every step starting from the profile the
// step before left, with varied layer counts. The history carries these
// numbers from term to term, so they must not change by a single bit. The
// expected fingerprint of every output (route, depth, both profiles, totals,
// layers) comes from a separate evaluation of the laws in their written order
// with IEEE doubles and the system exp; a reordered sum or product changes it.
TEST(Baru, SeasonsKeepTheirBits) {
  StepGenerator gen;
  Fingerprint all;
  // Indexed by route number; slot 0 would collect steps that reported no route.
  int routes[8] = {};
  for (int station = 0; station < 300; ++station) {
    std::vector<double> profile;
    for (int term = 0; term < 12; ++term) {
      const auto oldDepth = static_cast<std::int32_t>(profile.size() / 2);
      Step s;
      // The draws form one sequence, so adding, removing or reordering one changes the later steps
      // and the fingerprint. The maximum lies between 2 degrees below and 8 degrees above the
      // mean, which lets frost and thaw maxima meet either sign of the mean.
      s.t = gen.hundredths(4001, -2500);
      s.tMax = s.t + gen.hundredths(1001, -200);
      s.p24 = gen.next() % 3 == 0 ? 0.0 : gen.hundredths(3000, 0);
      const std::uint64_t change = gen.next() % 100;
      // About 35 % of the steps rise by 1 to 75 cells, so a few exceed the limit of 70 and are
      // disbelieved; about 10 % repeat the depth and the others fall.
      if (change < 35) {
        s.observed = oldDepth + 1 + static_cast<std::int32_t>(gen.next() % 75);
      } else if (change < 45) {
        s.observed = oldDepth;
      } else {
        // The + 1u lets a fall reach bare ground and keeps the divisor above 0 when there is no
        // old snow.
        s.observed = oldDepth - static_cast<std::int32_t>(gen.next() % (oldDepth + 1u));
      }
      // Bare ground staying bare would give an empty step, so such a step gets 1 to 40 cells of
      // new snow instead.
      if (oldDepth == 0 && s.observed == 0) {
        s.observed = 1 + static_cast<std::int32_t>(gen.next() % 40);
      }
      s.layers = static_cast<std::int32_t>(gen.next() % 12);
      s.oldProfile = profile;
      s.run();
      ++routes[s.route];
      // Cut to the final depth: after a disbelieved rise the cells beyond it are still NaN and
      // would enter the next term as snow.
      profile.assign(s.newProfile.begin(), s.newProfile.begin() + 2 * s.depth);
      // This order belongs to the expected number. The old profile is added as the step left it,
      // so in-place compaction is covered too.
      all.add(static_cast<std::uint64_t>(s.route));
      all.add(static_cast<std::uint64_t>(s.depth));
      all.add(profile);
      all.add(s.oldProfile);
      all.add(s.swe);
      all.add(s.rho);
      all.add(s.sweByLayers);
      all.add(s.rhoByLayers);
    }
  }
  // Guards the fingerprint's reach: among 3600 steps each route must occur more than 100 times, or
  // a law could go nearly untested.
  for (int route = 1; route <= 7; ++route) EXPECT_GT(routes[route], 100) << route;
  EXPECT_EQ(all.h, 0x4172f7eed385b98bu);
}

struct RouteCase {
  const char* name;
  std::int32_t oldDepth, observed;
  double t, tMax;
  int route;
  std::int32_t depth;
};

// Rows sit on both sides of each limit. 1 - 3/4 is exact in binary, so 4 to 3 cells is a loss of
// exactly 25 % and not above it, while 100 to 74 is clearly above.
TEST(Baru, RouteBoundaries) {
  const RouteCase kCases[] = {
      {"no old snow", 0, 4, 5, 6, 1, 4},
      {"unchanged depth", 10, 10, -1, -1, 2, 10},
      {"rise of 70 is snowfall", 10, 80, -1, -1, 4, 80},
      {"rise of 71 is not believed", 10, 81, -1, -1, 2, 10},
      {"T 0 is wet snowfall", 10, 11, 0, 0, 3, 11},
      {"T -0.01 is dry snowfall", 10, 11, -0.01, 0, 4, 11},
      {"loss of exactly 25 %, Tmax below 0: settling", 4, 3, -1, -0.01, 6, 3},
      {"loss of exactly 25 %, Tmax 0: melt", 4, 3, -1, 0, 7, 3},
      {"loss of 26 % below 0: removal", 100, 74, -0.01, -1, 5, 74},
      {"loss of 50 % at T 0: not removal", 4, 2, 0, -1, 6, 2},
      {"loss of 50 % at T 0, Tmax 0: melt", 4, 2, 0, 0, 7, 2},
  };
  for (const RouteCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Step s;
    s.t = c.t;
    s.tMax = c.tMax;
    const auto cells = static_cast<std::size_t>(c.oldDepth);
    s.oldProfile = profileOf(repeated(cells, 150), repeated(cells, 0));
    s.observed = c.observed;
    s.run();
    EXPECT_EQ(s.route, c.route);
    EXPECT_EQ(s.depth, c.depth);
    // The profile was filled with NaN beforehand, so this shows that each cell down to the final
    // depth was written.
    for (std::int32_t i = 1; i <= s.depth; ++i) ASSERT_FALSE(std::isnan(s.density(i))) << i;
  }
}

TEST(Baru, FreshCellsAreColdLaidOnlyBelowMinusFive) {
  // At -5 the second cell takes the warm law, (0.0980665 x 75.3551 / 2000 + 1.86) / 0.0167;
  // just below it the cold law, (0.0980665 x 75.3265 / 2000 + 10.8) / 0.059.
  const struct {
    double t;
    double mode;
    double rho1, rho2;
  } kCases[] = {{-5.0, 0.0, 75.3551, 111.5985}, {-5.01, 1.0, 75.3265, 183.1134}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.t);
    Step s;
    s.t = c.t;
    // Two cells on bare ground: the first shows the plain fresh density, the second the law for a
    // cell under load.
    s.observed = 2;
    s.run();
    EXPECT_EQ(s.mode(1), c.mode);
    EXPECT_EQ(s.mode(2), c.mode);
    EXPECT_NEAR(s.density(1), c.rho1, 5e-5);
    EXPECT_NEAR(s.density(2), c.rho2, 5e-5);
  }
}

// Both expected arrays need as many entries as layers. Densities must not exceed 700, or the cap
// would change the pack before the totals are taken.
struct LayerCase {
  const char* name;
  std::vector<double> rho;  // the pack, kept as it is by an unchanged depth
  std::int32_t layers;
  std::vector<double> sweByLayers, rhoByLayers;
};

std::vector<double> cellsFrom(std::size_t n, double first, double step) {
  std::vector<double> v;
  for (std::size_t i = 0; i < n; ++i) v.push_back(first + step * static_cast<double>(i));
  return v;
}

// 25 cells in 10 layers give 25 / 10 = 2 cells per layer, and the last takes cells 19 to 25:
// densities 119 to 125, sum 854, hence 8.54 and a mean of 122. With 7 cells in 10 layers the
// quotient 0 is raised to 1, so layers 8 to 10 stay empty.
TEST(Baru, TotalsByLayer) {
  const LayerCase kCases[] = {
      {"fewer cells than layers: one cell each, the rest 0",
       cellsFrom(7, 100, 100),
       10,
       {1, 2, 3, 4, 5, 6, 7, 0, 0, 0},
       {100, 200, 300, 400, 500, 600, 700, 0, 0, 0}},
      {"25 cells in 10 layers: two each, the last down to the ground",
       cellsFrom(25, 101, 1),
       10,
       {2.03, 2.07, 2.11, 2.15, 2.19, 2.23, 2.27, 2.31, 2.35, 8.54},
       {101.5, 103.5, 105.5, 107.5, 109.5, 111.5, 113.5, 115.5, 117.5, 122}},
      {"one layer is the whole pack", {100, 200, 600}, 1, {9}, {300}},
  };
  for (const LayerCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Step s;
    s.t = 2;
    s.layers = c.layers;
    s.oldProfile = profileOf(c.rho, repeated(c.rho.size(), 0));
    s.observed = static_cast<std::int32_t>(c.rho.size());
    s.run();
    // Another route would alter the densities, and the layer values below would then mean nothing.
    ASSERT_EQ(s.route, 2);
    for (std::size_t j = 0; j < c.sweByLayers.size(); ++j) {
      SCOPED_TRACE("layer " + std::to_string(j + 1));
      EXPECT_NEAR(s.sweByLayers[j], c.sweByLayers[j], 1e-9);
      EXPECT_NEAR(s.rhoByLayers[j], c.rhoByLayers[j], 1e-9);
    }
  }
}

// Calls baru itself, since run() would make the arrays empty for 0 layers and leave nothing to
// watch. The pack totals must still be computed.
TEST(Baru, NoLayersLeavesTheLayerArraysAlone) {
  double sweByLayers[2] = {-1, -1};
  double rhoByLayers[2] = {-1, -1};
  std::vector<double> oldProfile = profileOf({100, 300}, {0, 0});
  std::vector<double> newProfile(4, kNaN);
  std::int32_t depth = 2;
  double swe = kNaN;
  double rho = kNaN;
  ASSERT_EQ(baru(2, 3, 0, 0, 2, depth, oldProfile, newProfile, swe, rho, sweByLayers, rhoByLayers),
            0);
  EXPECT_NEAR(swe, 4, 1e-12);
  EXPECT_EQ(rho, 200);
  EXPECT_EQ(sweByLayers[0], -1);
  EXPECT_EQ(rhoByLayers[1], -1);
}

// Final depth 0, whether the pack was blown away, melted or settled to
// nothing, or because the observed depth was a negative missing-value marker
// (taken as 0 cells): no cell is written, all results are 0.
TEST(Baru, PackGoneGivesZeros) {
  const struct {
    const char* name;
    std::int32_t oldDepth, observed;
    double t, tMax;
    int route;
  } kCases[] = {
      {"removed", 3, 0, -1, -1, 5},
      {"melted", 3, 0, 1, 1, 7},
      {"negative depth, no old snow", 0, -9999, -1, -1, 1},
      {"negative depth below 0 degrees", 3, -9999, -1, -1, 5},
      {"negative depth, settling", 3, -9999, 1, -1, 6},
      {"negative depth, melt", 3, -9999, 1, 1, 7},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Step s;
    s.t = c.t;
    s.tMax = c.tMax;
    // Melt divides precipitation by the number of cells; a non-zero amount with 0 cells shows that
    // this division is not reached.
    s.p24 = 4;
    // Layers are requested so that the arrays must change from the marker -1 to 0 even without a
    // pack.
    s.layers = 3;
    const auto cells = static_cast<std::size_t>(c.oldDepth);
    s.oldProfile = profileOf(cellsFrom(cells, 100, 50), repeated(cells, 0));
    s.observed = c.observed;
    s.run();
    EXPECT_EQ(s.route, c.route);
    EXPECT_EQ(s.depth, 0);
    EXPECT_EQ(s.swe, 0);
    EXPECT_EQ(s.rho, 0);
    EXPECT_EQ(s.sweByLayers, repeated(3, 0));
    EXPECT_EQ(s.rhoByLayers, repeated(3, 0));
    // Removal, melt and settling only read the old pack, so it must come back bit for bit.
    EXPECT_EQ(s.oldProfile, profileOf(cellsFrom(cells, 100, 50), repeated(cells, 0)));
  }
}

// Depths larger than the storage handed over are limited to it: the kernel
// reads and writes only inside its spans (the sanitizer build checks this).
TEST(Baru, NeverLeavesItsStorage) {
  // Depths and counts are given apart from the cells really allocated. The cut comes before the
  // choice of route: 9 observed cells with room for 2 count as a fall from 5 to 2, a loss of 60 %
  // and so removal, not as a rise of 4.
  const struct {
    const char* name;
    std::int32_t oldDepth, oldCells, observed, newCells, layers, layerCells;
    double t;
    int route;
    std::int32_t depth;
  } kCases[] = {
      {"old profile shorter than its depth", 5, 3, 6, 6, 2, 2, -1, 4, 6},
      {"new profile shorter than the observed depth", 5, 5, 9, 2, 2, 2, -1, 5, 2},
      {"layer arrays shorter than the layer count", 2, 2, 4, 4, 6, 2, 2, 3, 4},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<double> oldProfile = profileOf(repeated(static_cast<std::size_t>(c.oldCells), 150),
                                               repeated(static_cast<std::size_t>(c.oldCells), 0));
    std::vector<double> newProfile(2 * static_cast<std::size_t>(c.newCells), kNaN);
    std::vector<double> sweByLayers(static_cast<std::size_t>(c.layerCells), -1);
    std::vector<double> rhoByLayers(static_cast<std::size_t>(c.layerCells), -1);
    std::int32_t depth = c.observed;
    double swe = kNaN;
    double rho = kNaN;
    ASSERT_EQ(baru(c.t, c.t, 1, c.layers, c.oldDepth, depth, oldProfile, newProfile, swe, rho,
                   sweByLayers, rhoByLayers),
              0);
    EXPECT_EQ(common::debug_route, c.route);
    EXPECT_EQ(depth, c.depth);
    // A cell left unwritten, still NaN, would spread through the sum into the total.
    EXPECT_FALSE(std::isnan(swe));
    // Each row has at least as many cells as usable layers, so no entry may keep its marker -1 or
    // be 0.
    for (double v : sweByLayers) EXPECT_GT(v, 0);
  }
}

}  // namespace
}  // namespace barucalc
