// barucalc killed at random moments of a long run. Whenever it dies, the
// history must be the old one or the complete new one, byte for byte, and a
// run after removing the ".tmp" must give the same new history and result as
// an undisturbed run.
//
// FAULTS_KILLS sets the number of kills (default: a few, for CI), and
// FAULTS_SEED the seed of the kill moments (default: the clock's).
#include <gtest/gtest.h>
#include <signal.h>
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
using common::testing::kAddressSanitizer;
using common::testing::Outcome;
using common::testing::readFile;
using common::testing::run;
using common::testing::start;
using common::testing::TempDir;
using common::testing::writeFile;

TEST(KilledRun, HistoryIsAlwaysTheOldOrTheCompleteNew) {
  TempDir dir;
  // Deep packs: the history is some megabytes, the run takes a good while
  // (a fraction of that in the slower sanitizer build).
  const int stations = kAddressSanitizer ? 300 : 1000;
  const std::string oldHistory =
      writeTerm(dir.path(), {.stations = stations, .minDepth = 100, .maxDepth = 400, .layers = 12});
  const std::string history = dir.file("history.bin");
  const std::string tmp = history + ".tmp";

  // The undisturbed run: what every rerun must reproduce, and how long it takes.
  const auto begin = std::chrono::steady_clock::now();
  const Outcome first = run(BARUCALC_PROGRAM, {}, {.directory = dir.path()});
  ASSERT_EQ(first.status, 0) << first.output;
  const auto fullRun = std::chrono::steady_clock::now() - begin;
  const std::string newHistory = readFile(history);
  const std::string result = readFile(dir.file("result.txt"));
  ASSERT_NE(newHistory, oldHistory);

  const unsigned long kills = fromEnvironment("FAULTS_KILLS", 4);
  const unsigned long seed =
      fromEnvironment("FAULTS_SEED", static_cast<unsigned long>(begin.time_since_epoch().count()));
  std::mt19937_64 random(seed);
  const auto runMicros = std::chrono::duration_cast<std::chrono::microseconds>(fullRun).count();
  std::uniform_int_distribution<long long> moment(0, runMicros + runMicros / 10);

  int beforeTmp = 0, duringRun = 0, afterRename = 0, finished = 0;
  for (unsigned long kill = 0; kill < kills; ++kill) {
    SCOPED_TRACE("seed " + std::to_string(seed) + ", kill " + std::to_string(kill));
    writeFile(history, oldHistory);
    std::remove(tmp.c_str());
    std::remove(dir.file("result.txt").c_str());

    Child child = start(BARUCALC_PROGRAM, {}, {.directory = dir.path()});
    ASSERT_GT(child.pid, 0);
    ::usleep(static_cast<useconds_t>(moment(random)));
    ::kill(child.pid, SIGKILL);
    const int status = finish(child).status;

    const std::string after = readFile(history);
    if (after == newHistory) {
      // Killed after the rename, or not killed at all: the run was complete.
      (status == 0 ? finished : afterRename)++;
      EXPECT_FALSE(fileExists(tmp));
      EXPECT_EQ(readFile(dir.file("result.txt")), result);
      continue;
    }
    ASSERT_EQ(after, oldHistory) << "the history is neither the old nor the new one";
    EXPECT_EQ(status, 128 + SIGKILL);
    (fileExists(tmp) ? duringRun : beforeTmp)++;

    std::remove(tmp.c_str());
    const Outcome rerun = run(BARUCALC_PROGRAM, {}, {.directory = dir.path()});
    ASSERT_EQ(rerun.status, 0) << rerun.output;
    EXPECT_EQ(readFile(history), newHistory);
    EXPECT_EQ(readFile(dir.file("result.txt")), result);
  }
  std::cout << "kills " << kills << " (seed " << seed << ", full run " << runMicros / 1000
            << " ms): before the .tmp " << beforeTmp << ", during the run " << duringRun
            << ", after the rename " << afterRename << ", run already finished " << finished
            << "\n";
}

}  // namespace
}  // namespace faults
