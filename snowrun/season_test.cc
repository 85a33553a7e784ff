// The cycle run as cron and an operator run it, against the substitute server: whole seasons
// compared byte for byte with the programs run by hand, and every refusal that keeps the
// season's history from being corrupted without a word.
#include "snowrun/testing/season.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>

#include "common/testing/test_support.h"

namespace snowrun {
namespace {

namespace fs = std::filesystem;
using common::testing::fileExists;
using common::testing::readFile;
using common::testing::TempDir;
using common::testing::writeFile;
using testing::differenceFromReference;
using testing::kLastTerm;
using testing::runSnowrun;
using testing::writeSeasonSettings;

class Season : public ::testing::Test {
 protected:
  Season() { writeSeasonSettings(dir_.path()); }
  const std::string& dir() const { return dir_.path(); }
  std::string completed() const { return readFile(dir() + "/state/completed"); }

  common::testing::Outcome catchupUntil(const std::string& term) {
    return runSnowrun(dir(), {"catchup", "--until", term});
  }

 private:
  TempDir dir_;
};

TEST_F(Season, CatchupRunsTheSeasonExactlyAsTheProgramsRunByHand) {
  const auto outcome = catchupUntil(kLastTerm);
  ASSERT_EQ(outcome.status, 0) << outcome.output << outcome.errors;
  EXPECT_EQ(differenceFromReference(dir()), "");
  EXPECT_EQ(completed(), std::string(kLastTerm) + "\n");
  EXPECT_FALSE(fileExists(dir() + "/history.bin.tmp"));

  const std::string summary = readFile(dir() + "/terms/2023022712/summary.json");
  EXPECT_NE(summary.find("\"term\": \"2023022712\""), std::string::npos) << summary;
  EXPECT_NE(summary.find("\"terms_read\": 9"), std::string::npos) << summary;
  EXPECT_NE(summary.find("\"outage\": false"), std::string::npos) << summary;
  // Every line of the log carries its time.
  const std::string log = readFile(dir() + "/snowrun.log");
  const std::regex stamped(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ .*)");
  std::size_t lines = 0;
  for (std::size_t at = 0, end; (end = log.find('\n', at)) != std::string::npos; at = end + 1) {
    EXPECT_TRUE(std::regex_match(log.substr(at, end - at), stamped)) << log.substr(at, end - at);
    ++lines;
  }
  EXPECT_GT(lines, 8u);
  EXPECT_NE(log.find("summary term 2023022721: stations 12, with reports"), std::string::npos);

  // Nothing left to do is no failure, and changes nothing.
  const std::string history = readFile(dir() + "/history.bin");
  const auto again = catchupUntil(kLastTerm);
  EXPECT_EQ(again.status, 0) << again.output << again.errors;
  EXPECT_NE(again.output.find("nothing to do"), std::string::npos) << again.output;
  EXPECT_EQ(readFile(dir() + "/history.bin"), history);
}

TEST_F(Season, TermsOutOfOrderAreRefusedAndChangeNothing) {
  // Before anything is completed, only the season's first term may run.
  auto outcome = runSnowrun(dir(), {"term", "2023022703"});
  EXPECT_EQ(outcome.status, 4) << outcome.output << outcome.errors;
  EXPECT_NE(outcome.errors.find("FIRSTTERM 2023022700"), std::string::npos) << outcome.errors;

  ASSERT_EQ(catchupUntil("2023022709").status, 0);
  const std::string history = readFile(dir() + "/history.bin");
  struct Case {
    const char* term;
    const char* says;
  };
  for (const Case& c : {Case{"2023022709", "to run it again: snowrun rerun 2023022709"},
                        Case{"2023022700", "to run it again: snowrun rerun 2023022700"},
                        Case{"2023022715", "2023022712 comes first"}}) {
    SCOPED_TRACE(c.term);
    outcome = runSnowrun(dir(), {"term", c.term});
    EXPECT_EQ(outcome.status, 4) << outcome.output << outcome.errors;
    EXPECT_NE(outcome.errors.find(c.says), std::string::npos) << outcome.errors;
    EXPECT_EQ(readFile(dir() + "/history.bin"), history);
    EXPECT_EQ(completed(), "2023022709\n");
  }
  outcome = runSnowrun(dir(), {"term", "2023022712"});
  EXPECT_EQ(outcome.status, 0) << outcome.output << outcome.errors;
  EXPECT_EQ(completed(), "2023022712\n");
}

TEST_F(Season, RerunOfAMiddleTermEndsWithTheUninterruptedSeason) {
  ASSERT_EQ(catchupUntil(kLastTerm).status, 0);
  // A result table changed since (late reports, say) is written again.
  writeFile(dir() + "/terms/2023022715/result.txt", "stale\n");
  const auto outcome = runSnowrun(dir(), {"rerun", "2023022709"});
  ASSERT_EQ(outcome.status, 0) << outcome.output << outcome.errors;
  EXPECT_EQ(differenceFromReference(dir()), "");
  EXPECT_EQ(completed(), std::string(kLastTerm) + "\n");

  // A term not completed has nothing to run again.
  const auto ahead = runSnowrun(dir(), {"rerun", "2023022800"});
  EXPECT_EQ(ahead.status, 4) << ahead.output << ahead.errors;
}

TEST(SeasonSnapshots, RerunNeedsTheSnapshotOfItsTerm) {
  TempDir dir;
  writeSeasonSettings(dir.path(), "  SNAPSHOTSKEPT = 3,\n");
  ASSERT_EQ(runSnowrun(dir.path(), {"catchup", "--until", kLastTerm}).status, 0);
  std::vector<std::string> kept;
  for (const auto& entry : fs::directory_iterator(dir.path() + "/snapshots")) {
    kept.push_back(entry.path().filename());
  }
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"2023022715.bin", "2023022718.bin", "2023022721.bin"}));
  const auto outcome = runSnowrun(dir.path(), {"rerun", "2023022712"});
  EXPECT_EQ(outcome.status, 4) << outcome.output << outcome.errors;
  EXPECT_NE(outcome.errors.find("the earliest term that can be run again is 2023022715"),
            std::string::npos)
      << outcome.errors;
  EXPECT_EQ(runSnowrun(dir.path(), {"rerun", "2023022715"}).status, 0);
  EXPECT_EQ(differenceFromReference(dir.path()), "");
}

// A runner whose loader hangs (a server that never answers) holds the lock for as long as it
// runs: a second runner leaves at once, naming it, and changes nothing.
TEST_F(Season, ASecondRunnerDuringARunIsRefusedAtOnceNamingTheHolder) {
  TempDir programs;
  for (const char* name : {"db2baru", "barucalc"}) {
    writeFile(programs.file(name), "#!/bin/sh\nexec sleep 60\n");
    fs::permissions(programs.file(name), fs::perms::owner_all);
  }
  writeSeasonSettings(dir(), "  PROGRAMSDIR = '" + programs.path() + "',\n");
  auto first = common::testing::start(
      SNOWRUN_PROGRAM, {"--settings", dir() + "/snowrun.nl", "catchup", "--until", kLastTerm},
      {.directory = dir()});
  ASSERT_GT(first.pid, 0);
  for (int look = 0; look < 500 && !fileExists(dir() + "/terms/2023022700/db2baru.log"); ++look) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const auto second = catchupUntil(kLastTerm);
  EXPECT_EQ(second.status, 3) << second.output << second.errors;
  EXPECT_NE(second.errors.find("(pid " + std::to_string(first.pid) + ")"), std::string::npos)
      << second.errors;
  const auto status = runSnowrun(dir(), {"status"});
  EXPECT_NE(status.output.find("held by pid " + std::to_string(first.pid)), std::string::npos)
      << status.output;
  ::kill(first.pid, SIGKILL);
  EXPECT_EQ(common::testing::finish(first).status, 128 + SIGKILL);
  EXPECT_FALSE(fileExists(dir() + "/state/completed"));

  // Killed, it leaves nothing in the way: the next runner runs the term from its start.
  writeSeasonSettings(dir());
  int outcome = 3;
  for (int attempt = 0; attempt < 100 && outcome == 3; ++attempt) {
    outcome = catchupUntil("2023022700").status;
    if (outcome == 3) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(outcome, 0);
}

TEST_F(Season, AnOutageIsReportedAndHeldUntilTheOperatorAcceptsIt) {
  // A station that never reports, and a threshold of all stations: the first term is short.
  writeFile(dir() + "/stations.txt", readFile(std::string(SAMPLE_DIR) + "/stations.txt") +
                                         "99999  50.0000  30.0000   100\n");
  writeSeasonSettings(dir(), "  OUTAGEPERCENT = 100,\n");
  auto outcome = catchupUntil("2023022703");
  EXPECT_EQ(outcome.status, 7) << outcome.output << outcome.errors;
  EXPECT_NE(outcome.errors.find("WARNING: term 2023022700 is an outage: 11 of 13 stations"),
            std::string::npos)
      << outcome.errors;
  EXPECT_NE(readFile(dir() + "/terms/2023022700/summary.json").find("\"outage\": true"),
            std::string::npos);
  EXPECT_FALSE(fileExists(dir() + "/state/completed"));
  EXPECT_FALSE(fileExists(dir() + "/history.bin"));

  outcome = runSnowrun(dir(), {"term", "2023022700", "--accept-outage"});
  EXPECT_EQ(outcome.status, 0) << outcome.output << outcome.errors;
  EXPECT_EQ(completed(), "2023022700\n");
  EXPECT_NE(readFile(dir() + "/terms/2023022700/summary.json").find("\"outage_accepted\": true"),
            std::string::npos);
}

TEST(SeasonOutage, ATermWithoutReportsIsHeldWithNoHistoryWritten) {
  TempDir dir;
  writeSeasonSettings(dir.path());
  writeFile(dir.path() + "/snowrun.nl", std::regex_replace(readFile(dir.path() + "/snowrun.nl"),
                                                           std::regex("2023022700"), "2023030300"));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"catchup", "--until", "2023030300"},
        std::vector<std::string>{"term", "2023030300", "--accept-outage"}}) {
    const auto outcome = runSnowrun(dir.path(), args);
    EXPECT_EQ(outcome.status, 7) << outcome.output << outcome.errors;
    EXPECT_NE(outcome.errors.find("0 of 9 terms read"), std::string::npos) << outcome.errors;
    EXPECT_FALSE(fileExists(dir.path() + "/history.bin"));
    EXPECT_FALSE(fileExists(dir.path() + "/state/completed"));
  }
}

// The history pairs entries with stations by position: a list whose order or members change
// must stop the season before barucalc runs, and remap must carry it on by station number.
TEST_F(Season, AChangedStationListIsRefusedAndRemapCarriesTheSeasonOn) {
  ASSERT_EQ(catchupUntil("2023022709").status, 0);
  const std::string stations = readFile(dir() + "/stations.txt");
  const std::string history = readFile(dir() + "/history.bin");
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = stations.find('\n', at)) != std::string::npos;
       at = end + 1) {
    lines.push_back(stations.substr(at, end - at + 1));
  }
  auto listOf = [&](const std::vector<std::size_t>& order, const std::string& more = "") {
    std::string text = lines[0];
    for (const std::size_t k : order) text += lines[k];
    return text + more;
  };
  struct Case {
    std::string list;
    const char* says;
  };
  const Case cases[] = {
      {listOf({2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}),
       "station 1 of the history is 25391, the stations file has 25558 there"},
      {listOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}),
       "the history holds 12 stations, the stations file 11"},
      {listOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, "99999  50.0000  30.0000   100\n"),
       "(station 13, 99999, is new)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    writeFile(dir() + "/stations.txt", c.list);
    const auto outcome = catchupUntil("2023022712");
    EXPECT_EQ(outcome.status, 5) << outcome.output << outcome.errors;
    EXPECT_NE(outcome.errors.find(c.says), std::string::npos) << outcome.errors;
    EXPECT_NE(outcome.errors.find("baruhist remap"), std::string::npos) << outcome.errors;
    EXPECT_EQ(readFile(dir() + "/history.bin"), history);
    EXPECT_EQ(completed(), "2023022709\n");
  }

  // Station 3 closed, a new one opened: the operator's steps of the runbook.
  writeFile(dir() + "/stations.old", stations);
  writeFile(dir() + "/stations.txt",
            listOf({1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12}, "99999  50.0000  30.0000   100\n"));
  const auto remap = common::testing::run(
      BARUHIST_PROGRAM, {"remap", "stations.old", "stations.txt", "history.bin", "history.new"},
      {.directory = dir()});
  ASSERT_EQ(remap.status, 0) << remap.errors;
  EXPECT_NE(remap.output.find("removed station 26301"), std::string::npos) << remap.output;
  fs::rename(dir() + "/history.new", dir() + "/history.bin");
  // Without the stamp's removal the new list is still refused.
  EXPECT_EQ(catchupUntil("2023022712").status, 5);
  fs::remove(dir() + "/state/stations.stamp");
  const auto outcome = catchupUntil(kLastTerm);
  ASSERT_EQ(outcome.status, 0) << outcome.output << outcome.errors;
  EXPECT_NE(outcome.output.find("stamped the history with the 12 stations"), std::string::npos);

  // A kept station goes on exactly as in the undisturbed season: its row of the last term's
  // result table is the reference's.
  const std::string reference =
      readFile(testing::referenceRun() + "/results/" + kLastTerm + ".txt");
  const std::string result = readFile(dir() + "/terms/" + kLastTerm + "/result.txt");
  const std::size_t row = reference.find("     32849");
  ASSERT_NE(row, std::string::npos);
  const std::string expected = reference.substr(row, reference.find('\n', row) - row);
  EXPECT_NE(result.find(expected), std::string::npos) << expected << "\n" << result;
}

// A ".tmp" history that snowrun's own interrupted run did not leave is the operator's to judge:
// the run stops before anything changes, and status says what it is and what to do.
TEST_F(Season, AHistoryTmpLeftByAnotherRunIsLeftForTheOperator) {
  ASSERT_EQ(catchupUntil("2023022703").status, 0);
  const std::string history = readFile(dir() + "/history.bin");
  writeFile(dir() + "/history.bin.tmp", history.substr(0, 7));
  const auto outcome = catchupUntil(kLastTerm);
  EXPECT_EQ(outcome.status, 8) << outcome.output << outcome.errors;
  EXPECT_NE(outcome.errors.find("baruhist check " + dir() + "/history.bin.tmp"), std::string::npos)
      << outcome.errors;
  EXPECT_EQ(readFile(dir() + "/history.bin.tmp"), history.substr(0, 7));
  EXPECT_EQ(readFile(dir() + "/history.bin"), history);
  EXPECT_EQ(completed(), "2023022703\n");

  const auto status = runSnowrun(dir(), {"status"});
  EXPECT_EQ(status.status, 0);
  for (const char* says : {"last completed term:  2023022703", "(left by a run that stopped)",
                           "baruhist check says:", "A .tmp history left behind",
                           "summary term 2023022703: stations 12"}) {
    EXPECT_NE(status.output.find(says), std::string::npos) << says << "\n" << status.output;
  }
  fs::remove(dir() + "/history.bin.tmp");
  EXPECT_EQ(catchupUntil(kLastTerm).status, 0);
  EXPECT_EQ(differenceFromReference(dir()), "");
}

// A working folder that takes no more bytes (a full disk): snowrun says which file it could not
// write and stops before anything runs; with room again the season goes on as if nothing
// had happened.
TEST_F(Season, AFullDiskStopsTheRunBeforeAnythingChanges) {
  const auto outcome = common::testing::run(
      SNOWRUN_PROGRAM, {"--settings", dir() + "/snowrun.nl", "catchup", "--until", "2023022703"},
      {.directory = dir(), .limits = common::testing::Limits::fileSize(4)});
  EXPECT_EQ(outcome.status, 1) << outcome.output << outcome.errors;
  EXPECT_NE(outcome.errors.find("cannot write " + dir() + "/state/stations.stamp"),
            std::string::npos)
      << outcome.errors;
  EXPECT_NE(outcome.errors.find("\"Disk full\""), std::string::npos) << outcome.errors;
  EXPECT_FALSE(fileExists(dir() + "/state/stations.stamp"));
  EXPECT_FALSE(fileExists(dir() + "/state/completed"));
  EXPECT_EQ(catchupUntil(kLastTerm).status, 0);
  EXPECT_EQ(differenceFromReference(dir()), "");
}

TEST_F(Season, TheLastTermARunCompletesIsGriddedAndAnyCompletedTermCanBeAgain) {
  const std::string products = dir() + "/products/swe_";
  // Without the product keys the terms get none, and the command says what is missing.
  ASSERT_EQ(runSnowrun(dir(), {"catchup", "--until", "2023022700"}).status, 0);
  auto outcome = runSnowrun(dir(), {"products", "2023022700"});
  EXPECT_EQ(outcome.status, 2) << outcome.errors;
  EXPECT_NE(outcome.errors.find("PRODUCTREGION"), std::string::npos) << outcome.errors;
  EXPECT_FALSE(fileExists(products + "2023022700.nc"));

  writeSeasonSettings(dir(),
                      "  PRODUCTREGION = '32/48/51/59', PRODUCTSPACING = '0.5', "
                      "PRODUCTEPS = '1',\n");
  outcome = runSnowrun(dir(), {"catchup", "--until", "2023022709"});
  ASSERT_EQ(outcome.status, 0) << outcome.output << outcome.errors;
  for (const char* format : {"nc", "tif"}) {
    SCOPED_TRACE(format);
    const std::string product = products + "2023022709." + format;
    ASSERT_TRUE(fileExists(product));
    EXPECT_FALSE(fileExists(products + "2023022706." + format));
    const auto info = common::testing::run(GDALINFO_PROGRAM, {product});
    EXPECT_EQ(info.status, 0) << info.errors;
    EXPECT_NE(info.output.find("Size is 33, 17"), std::string::npos) << info.output;
  }
  EXPECT_NE(readFile(dir() + "/terms/2023022709/points.txt"), "");
  EXPECT_NE(readFile(dir() + "/snowrun.log").find("term 2023022709: products swe_2023022709"),
            std::string::npos);

  outcome = runSnowrun(dir(), {"products", "2023022703"});
  EXPECT_EQ(outcome.status, 0) << outcome.errors;
  EXPECT_TRUE(fileExists(products + "2023022703.nc"));
  EXPECT_TRUE(fileExists(products + "2023022703.tif"));
  outcome = runSnowrun(dir(), {"products", "2023022712"});
  EXPECT_EQ(outcome.status, 4) << outcome.errors;

  // A product that cannot be written leaves the term completed, and says how to write it again.
  fs::create_directories(products + "2023022712.nc");
  outcome = runSnowrun(dir(), {"term", "2023022712"});
  EXPECT_EQ(outcome.status, 9) << outcome.output << outcome.errors;
  EXPECT_EQ(readFile(dir() + "/state/completed"), "2023022712\n");
  EXPECT_NE(outcome.errors.find("meshfill ended with exit status"), std::string::npos)
      << outcome.errors;
  EXPECT_NE(outcome.errors.find("snowrun products 2023022712"), std::string::npos)
      << outcome.errors;
  EXPECT_TRUE(fileExists(products + "2023022712.tif"));
  fs::remove(products + "2023022712.nc");
  EXPECT_EQ(runSnowrun(dir(), {"products", "2023022712"}).status, 0);
  EXPECT_TRUE(fileExists(products + "2023022712.nc"));
}

}  // namespace
}  // namespace snowrun
