// A runner killed at random moments, anywhere in the chain, and started again: the season must
// end with exactly the history and the result tables of an undisturbed run. Each kill takes
// the whole process group (snowrun and the program it runs, as a power loss would), snowrun
// alone (its program dies with it), or only the program (snowrun sees it fail).
//
// SNOWRUN_KILLS sets the number of kills (default 12), SNOWRUN_KILL_SEED the seed.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "common/testing/run_program.h"
#include "common/testing/test_support.h"
#include "snowrun/testing/season.h"

namespace snowrun {
namespace {

using common::testing::readFile;
using common::testing::TempDir;
using testing::kLastTerm;

// A child of pid (the programs snowrun starts are its only children), or -1.
pid_t childOf(pid_t pid) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    // pid (comm) state ppid ...; comm may hold blanks, so read after its closing parenthesis.
    const auto close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(line.substr(close + 1));
    char state = 0;
    pid_t parent = -1;
    if (fields >> state >> parent && parent == pid) return std::stoi(name);
  }
  return -1;
}

TEST(Kill, ASeasonKilledAnywhereAndCaughtUpEqualsTheUndisturbedOne) {
  const unsigned long kills = common::testing::fromEnvironment("SNOWRUN_KILLS", 12);
  const unsigned long seed = common::testing::fromEnvironment("SNOWRUN_KILL_SEED", 20);
  testing::referenceRun();

  // How long an undisturbed season takes bounds the delays: a kill comes within three quarters
  // of it, so most land inside the chain, and a season restarted a few times gets done.
  TempDir timing;
  testing::writeSeasonSettings(timing.path());
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(testing::runSnowrun(timing.path(), {"catchup", "--until", kLastTerm}).status, 0);
  const auto season = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - started);
  std::mt19937_64 random(seed);
  std::uniform_int_distribution<long> delay(0, season.count() * 3 / 4);
  unsigned long done = 0, seasons = 0, groupKills = 0, runnerKills = 0, programKills = 0;
  while (done < kills) {
    // A season in a fresh folder, killed again and again until a run ends before its kill.
    TempDir dir;
    testing::writeSeasonSettings(dir.path());
    const std::vector<std::string> args = {
        SNOWRUN_PROGRAM, "--settings", dir.path() + "/snowrun.nl", "catchup", "--until", kLastTerm};
    for (int status = -1; status != 0;) {
      // setsid: snowrun leads a process group of its own, which a kill may take whole.
      auto child = common::testing::start("/usr/bin/setsid", args, {.directory = dir.path()});
      ASSERT_GT(child.pid, 0);
      std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
      switch (random() % 3) {
        case 0:
          ::kill(-child.pid, SIGKILL);
          ++groupKills;
          break;
        case 1:
          ::kill(child.pid, SIGKILL);
          ++runnerKills;
          break;
        default:
          // The next program snowrun starts, should none be running at this moment.
          pid_t program = childOf(child.pid);
          for (int look = 0; program <= 0 && look < 100; ++look) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            program = childOf(child.pid);
          }
          if (program > 0) {
            ::kill(program, SIGKILL);
            ++programKills;
          } else {
            ::kill(-child.pid, SIGKILL);
            ++groupKills;
          }
          break;
      }
      ++done;
      const auto outcome = common::testing::finish(child);
      status = outcome.status;
      // Killed; its program killed (exit 6); refused because a program of the group killed
      // before was still on its way out and held the lock (exit 3); or done before the kill.
      ASSERT_TRUE(status == 128 + SIGKILL || status == 6 || status == 3 || status == 0)
          << status << "\n"
          << outcome.output << outcome.errors;
    }
    ++seasons;
    EXPECT_EQ(testing::differenceFromReference(dir.path()), "") << "season " << seasons;
    EXPECT_EQ(readFile(dir.path() + "/state/completed"), std::string(kLastTerm) + "\n");
  }
  std::cout << "[ kills    ] " << done << " kills in " << seasons << " seasons: " << groupKills
            << " of the process group, " << runnerKills << " of snowrun alone, " << programKills
            << " of a program alone; an undisturbed season takes " << season.count() / 1000
            << " ms\n";
}

}  // namespace
}  // namespace snowrun
