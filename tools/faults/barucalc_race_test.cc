// Consecutive terms of barucalc started a few milliseconds apart, as a scheduler that has
// fallen behind, or two schedulers, would start them. Every term's update must be applied
// exactly once, or its run must fail with a non-zero status and its one line: never two
// successes of which one term is lost.
//
// FAULTS_RACES sets the number of pairs (default: a few dozen, for CI), and FAULTS_SEED the
// seed of the delays between the two starts (default: the clock's).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>

#include "common/testing/run_program.h"
#include "common/testing/test_support.h"
#include "tools/faults/barucalc_term.h"

namespace faults {
namespace {

using common::testing::Child;
using common::testing::fileExists;
using common::testing::finish;
using common::testing::fromEnvironment;
using common::testing::lastLine;
using common::testing::Outcome;
using common::testing::readFile;
using common::testing::run;
using common::testing::start;
using common::testing::TempDir;
using common::testing::writeFile;

constexpr int kStations = 300;

// A term in a folder of its own, with its own settings and model input; the history is shared,
// one folder up.
std::string prepareTerm(const std::string& directory, std::uint32_t seed) {
  ::mkdir(directory.c_str(), 0755);
  const std::string history =
      writeTerm(directory, {.stations = kStations, .minDepth = 20, .maxDepth = 120, .seed = seed});
  writeFile(directory + "/barucalc.nl",
            "&BARUCALC POINTSCOUNT = " + std::to_string(kStations) +
                ", SATELLITEDATACOUNT = 0, SWERHOLAYERSCOUNT = 3,\n"
                " FILENAME_HISTORY = '../history.bin', FILENAME_BARUIN = 'baru.in',\n"
                " FILENAME_BARURESULT = 'result.txt', FILENAME_SATELLITEDATA = 'sat.txt' /\n");
  std::remove((directory + "/history.bin").c_str());
  return history;
}

TEST(ConcurrentTerms, NoTermIsLostWhileBothRunsSucceed) {
  TempDir dir;
  const std::string term1 = dir.file("term1");
  const std::string term2 = dir.file("term2");
  const std::string history = dir.file("history.bin");
  const std::string tmp = history + ".tmp";
  const std::string initial = prepareTerm(term1, 1);
  prepareTerm(term2, 2);

  // The four states the history may end in: each term alone, or both in either order.
  const auto runInOrder = [&](std::initializer_list<const std::string*> terms) {
    writeFile(history, initial);
    for (const std::string* term : terms) {
      const Outcome outcome = run(BARUCALC_PROGRAM, {}, {.directory = *term});
      EXPECT_EQ(outcome.status, 0) << outcome.output;
    }
    return readFile(history);
  };
  const std::string only1 = runInOrder({&term1});
  const std::string only2 = runInOrder({&term2});
  const std::string both = runInOrder({&term1, &term2});
  const std::string reversed = runInOrder({&term2, &term1});
  ASSERT_NE(only1, only2);
  ASSERT_NE(both, only1);
  ASSERT_NE(both, only2);
  ASSERT_NE(reversed, only1);
  ASSERT_NE(reversed, only2);

  const unsigned long pairs = fromEnvironment("FAULTS_RACES", 40);
  const unsigned long seed = fromEnvironment(
      "FAULTS_SEED",
      static_cast<unsigned long>(std::chrono::steady_clock::now().time_since_epoch().count()));
  std::mt19937_64 random(seed);
  std::uniform_int_distribution<int> delayMicros(0, 15000);
  int bothApplied = 0, reversedOrder = 0, secondStopped = 0, firstStopped = 0;
  for (unsigned long pair = 0; pair < pairs; ++pair) {
    SCOPED_TRACE("seed " + std::to_string(seed) + ", pair " + std::to_string(pair));
    writeFile(history, initial);
    Child first = start(BARUCALC_PROGRAM, {}, {.directory = term1});
    ::usleep(static_cast<useconds_t>(delayMicros(random)));
    Child second = start(BARUCALC_PROGRAM, {}, {.directory = term2});
    const Outcome a = finish(first);
    const Outcome b = finish(second);
    const std::string after = readFile(history);
    EXPECT_FALSE(fileExists(tmp)) << "a .tmp left behind blocks every later term";

    if (a.status == 0 && b.status == 0) {
      ASSERT_TRUE(after == both || after == reversed) << "both runs succeeded, but a term is lost";
      (after == both ? bothApplied : reversedOrder)++;
      continue;
    }
    // The run that stopped did so before it changed anything, with its one line.
    const Outcome& stopped = a.status != 0 ? a : b;
    EXPECT_EQ(stopped.status, 2) << stopped.output;
    EXPECT_EQ(lastLine(stopped.output), "File open error. Msg: ../history.bin.tmp Code = 17");
    if (a.status != 0 && b.status != 0) {
      EXPECT_EQ(after, initial);
    } else if (a.status != 0) {
      EXPECT_EQ(after, only2);
      ++firstStopped;
    } else {
      EXPECT_EQ(after, only1);
      ++secondStopped;
    }
  }
  std::cout << "pairs " << pairs << " (seed " << seed << "): both applied " << bothApplied
            << ", both applied in reverse order " << reversedOrder << ", second run stopped "
            << secondStopped << ", first run stopped " << firstStopped << "\n";
}

}  // namespace
}  // namespace faults
