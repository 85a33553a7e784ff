/*
 * Builds a reference season with the separate programs and compares a snowrun folder with it. The
 * sample server and the reference folder are function-local statics, made on first use and shared
 * by later calls in the same test program. A test writes settings, runs snowrun, then asks for the
 * difference. Both sides read the same stations and the same server, so differing files point to
 * the programs' handling and not to the data.
 */
#include "snowrun/testing/season.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "common/testing/test_support.h"
#include "remdb/testing/test_server.h"

namespace snowrun::testing {
namespace {

namespace fs = std::filesystem;
using common::testing::fileExists;
using common::testing::readFile;
using common::testing::writeFile;

std::string sampleStations() { return readFile(std::string(SAMPLE_DIR) + "/stations.txt"); }

int stationCount() {
  const std::string text = sampleStations();
  int lines = 0;
  // Counts line ends, so the last station is included only if its line is terminated.
  for (const char c : text) lines += c == '\n';
  return lines - 1;  // the header
}

// The reference season: the programs run term by term in one folder, with settings files
// written as the demo writes them.
std::string makeReference() {
  // Static, so the folder outlives this call: referenceRun keeps handing out its path until the
  // test program ends.
  static common::testing::TempDir folder;
  const std::string dir = folder.path();
  fs::create_directory(dir + "/input");
  fs::create_directory(dir + "/results");
  writeFile(dir + "/stations.txt", sampleStations());
  const std::string n = std::to_string(stationCount());
  // The order matters: the same history.bin is named in the settings of each term, so it links one
  // run to the next. The settings files are overwritten for each term.
  for (const std::string& term : seasonTerms()) {
    // stoi drops the leading zero, so term 2023022703 becomes MONTH = 2, DAY = 27, HOUR = 3.
    const std::string when = "YEAR = " + term.substr(0, 4) +
                             ", MONTH = " + std::to_string(std::stoi(term.substr(4, 2))) +
                             ", DAY = " + std::to_string(std::stoi(term.substr(6, 2))) +
                             ", HOUR = " + std::to_string(std::stoi(term.substr(8, 2))) + ",\n";
    writeFile(
        dir + "/db2baru.nl",
        "&DB2BARU\n  " + when + "  STATIONSCOUNT = " + n +
            ",\n  DBNAME = 'SHOT', DBHOST = '127.0.0.1', DBPORT = " + std::to_string(samplePort()) +
            ", DBCODE = 1,\n  FILENAME_STATIONSLONLAT = 'stations.txt',\n"
            "  FILENAME_BARUIN = 'input/" +
            term + ".txt'\n/\n");
    writeFile(dir + "/barucalc.nl",
              "&BARUCALC\n  POINTSCOUNT = " + n +
                  ", SATELLITEDATACOUNT = 0, SWERHOLAYERSCOUNT = 4,\n  " + when +
                  "  FILENAME_HISTORY = 'history.bin',\n  FILENAME_BARUIN = 'input/" + term +
                  ".txt',\n  FILENAME_BARURESULT = 'results/" + term +
                  ".txt',\n  FILENAME_SATELLITEDATA = 'no-satellite-data.txt'\n/\n");
    // db2baru goes first because its settings name the input file that barucalc is then given.
    for (const char* program : {DB2BARU_PROGRAM, BARUCALC_PROGRAM}) {
      // The file names in the settings are relative, so the programs have to run inside dir.
      const auto outcome = common::testing::run(program, {}, {.directory = dir});
      if (outcome.status != 0) {
        // Marks the test as failed without leaving the loop, as this function returns a string and
        // cannot use a fatal assertion. Later terms still run, and their failures may only follow
        // from the first.
        ADD_FAILURE() << program << " for " << term << ": " << outcome.status << "\n"
                      << outcome.output << outcome.errors;
      }
    }
  }
  return dir;
}

}  // namespace

// Gives eight terms, 00 to 21, in time order, which both the reference run and the comparison rely
// on. Single-digit hours are padded, so 3 becomes 2023022703.
std::vector<std::string> seasonTerms() {
  std::vector<std::string> terms;
  for (int hour = 0; hour <= 21; hour += 3) {
    terms.push_back(std::string("20230227") + (hour < 10 ? "0" : "") + std::to_string(hour));
  }
  return terms;
}

int samplePort() {
  // Held in a static so that the server keeps running, and the port stays valid, between tests.
  static const auto server =
      std::make_unique<remdb::testing::TestServer>(std::string(SAMPLE_DIR) + "/obs");
  return server->port();
}

const std::string& referenceRun() {
  static const std::string folder = makeReference();
  return folder;
}

void writeSeasonSettings(const std::string& folder, const std::string& extra) {
  // A stations file the test has put there beforehand is kept, so a test can run with its own
  // list.
  if (!fileExists(folder + "/stations.txt")) writeFile(folder + "/stations.txt", sampleStations());
  // extra lands just before the slash that closes the group, so it must consist of further
  // settings in the same notation.
  writeFile(folder + "/snowrun.nl",
            "&SNOWRUN\n  WORKDIR = '.', FILENAME_STATIONSLONLAT = 'stations.txt',\n"
            "  DBNAME = 'SHOT', DBHOST = '127.0.0.1', DBCODE = 1, DBPORT = " +
                std::to_string(samplePort()) + ",\n  SWERHOLAYERSCOUNT = 4, FIRSTTERM = '" +
                kFirstTerm + "',\n" + extra + "/\n");
}

common::testing::Outcome runSnowrun(const std::string& folder,
                                    const std::vector<std::string>& args) {
  std::vector<std::string> all = {"--settings", folder + "/snowrun.nl"};
  all.insert(all.end(), args.begin(), args.end());
  return common::testing::run(SNOWRUN_PROGRAM, all, {.directory = folder});
}

std::string differenceFromReference(const std::string& folder) {
  const std::string& reference = referenceRun();
  // The history comes first. The reference one is what remained after the last term, so the folder
  // under test must have run the whole season too.
  std::vector<std::pair<std::string, std::string>> pairs = {
      {reference + "/history.bin", folder + "/history.bin"}};
  for (const std::string& term : seasonTerms()) {
    // The layouts differ: the reference keeps input/T.txt and results/T.txt, while snowrun keeps
    // both files in a folder for each term.
    pairs.push_back(
        {reference + "/input/" + term + ".txt", folder + "/terms/" + term + "/input.txt"});
    pairs.push_back(
        {reference + "/results/" + term + ".txt", folder + "/terms/" + term + "/result.txt"});
  }
  for (const auto& [expected, actual] : pairs) {
    // Checked before reading, so that a term that was never run is reported as missing and not as
    // different.
    if (!fileExists(actual)) return actual + " is missing";
    if (readFile(expected) != readFile(actual)) return actual + " differs from " + expected;
  }
  return "";
}

}  // namespace snowrun::testing
