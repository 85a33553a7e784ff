// db2baru against a misbehaving substitute server and a model input file it
// cannot finish writing. Every misbehaviour ends the run with one clear line
// and a non-zero status, or costs only the terms it touched; the old model
// input is replaced only by a complete new one (with at least one term read),
// and no ".tmp" is left.
// (The loader's own end-to-end tests cover refusals, bad and cut blocks,
// a closed connection during a term, a start answer that is no number and a
// wrong echo of a declaration request; this adds the rest of the server's
// misbehaviours.)
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/testing/run_program.h"
#include "common/testing/test_support.h"
#include "db2baru/testing/loader_fixture.h"
#include "remdb/testing/test_server.h"

namespace faults {
namespace {

namespace fs = std::filesystem;
using common::testing::fileExists;
using common::testing::lastLine;
using common::testing::Limits;
using common::testing::Outcome;
using common::testing::readFile;
using common::testing::TempDir;
using common::testing::writeFile;

const std::string kTestData = db2baru::testing::fixtureFolder();
const std::string kNoTermRead =
    "Error. Msg: No term could be read: the model input file is not written";

// Databases on the server: SHOT (calendar-date form), SYNP (field form, the
// same reports in tenths) and EMPT (files without a single term).
class LoaderAgainstServer : public ::testing::Test {
 protected:
  LoaderAgainstServer() {
    db2baru::testing::prepareLoaderFixture(work_.path(), data_.path());
    fs::create_directory(data_.path() + "/EMPT");
    for (const char* file : {"SYNOPMAK.txt", "SYNOPDOP.txt"}) {
      writeFile(data_.path() + "/EMPT/" + file, "fields 33\nscale 0\n");
    }
  }

  Outcome run(int port, const std::string& dbName, const Limits& limits = {}) {
    writeFile(work_.file("baru.in"), "old\n");
    writeFile(work_.file("db2baru.nl"),
              "&DB2BARU YEAR = 2013, MONTH = 1, DAY = 15, HOUR = 6, STATIONSCOUNT = 6,\n"
              " DBNAME = '" +
                  dbName + "', DBHOST = '127.0.0.1', DBPORT = " + std::to_string(port) +
                  ", DBCODE = 5,\n FILENAME_STATIONSLONLAT = 'stations.txt',"
                  " FILENAME_BARUIN = 'baru.in' /\n");
    return common::testing::run(DB2BARU_PROGRAM, {}, {.directory = work_.path(), .limits = limits});
  }

  // The model input of a run against a server with these misbehaviours.
  std::string modelInputWith(const std::vector<std::string>& misbehaviour) {
    remdb::testing::TestServer server(data_.path(), misbehaviour);
    EXPECT_EQ(run(server.port(), "SHOT").status, 0);
    return modelInput();
  }

  std::string modelInput() const { return readFile(work_.file("baru.in")); }

  struct Case {
    std::vector<std::string> misbehaviour;
    const char* dbName;
    int status;
    std::string fileOrLastLine;  // the model input, or the beginning of the last line
  };

  void check(const Case& c, const Limits& limits = {}) {
    std::string name;
    for (const std::string& word : c.misbehaviour) name += word + " ";
    SCOPED_TRACE(name + c.dbName);
    remdb::testing::TestServer server(data_.path(), c.misbehaviour);
    ASSERT_NE(server.port(), 0);
    const Outcome outcome = run(server.port(), c.dbName, limits);
    EXPECT_EQ(outcome.status, c.status) << outcome.output;
    EXPECT_FALSE(fileExists(work_.file("baru.in.tmp")));
    if (c.status == 0) {
      EXPECT_EQ(modelInput(), c.fileOrLastLine);
      EXPECT_NE(outcome.output.find("completed successfully"), std::string::npos);
    } else {
      EXPECT_EQ(lastLine(outcome.output).substr(0, c.fileOrLastLine.size()), c.fileOrLastLine);
      EXPECT_EQ(outcome.output.find("completed successfully"), std::string::npos);
      EXPECT_EQ(modelInput(), "old\n");
    }
  }

  TempDir work_;
  TempDir data_;
};

TEST_F(LoaderAgainstServer, MisbehaviourCostsTheTermOrEndsTheRunWithOneLine) {
  const std::string complete = readFile(kTestData + "/expected_20130115_06.txt");
  const std::string withoutTerm9 = readFile(kTestData + "/expected_20130115_06_without_term9.txt");
  const Case kCases[] = {
      // During a term: the term is missing, the run goes on.
      {{"--header", "4/9=abcdefghijkl"}, "SHOT", 0, withoutTerm9},
      {{"--header", "4/9= -5        0"}, "SHOT", 0, withoutTerm9},
      {{"--header", "4/9=  0 abcdefgh"}, "SHOT", 0, withoutTerm9},
      {{"--length", "4/9=-40"}, "SHOT", 0, withoutTerm9},
      {{"--length", "4/9=99999999"}, "SHOT", 0, withoutTerm9},
      {{"--lendef-past", "4/9"}, "SHOT", 0, withoutTerm9},
      {{"--echo", "4/9=x"}, "SHOT", 0, withoutTerm9},
      {{"--bad-values", "7/9"}, "SYNP", 0, withoutTerm9},
      {{"--refuse", "7/9=4"}, "SYNP", 0, withoutTerm9},
      // Declarations the client cuts to what it keeps, or that leave the
      // file blocks without a record count (field form): no term is usable,
      // and a day without a single term keeps the old model input.
      {{"--declaration-words", "1000"}, "SYNP", 0, complete},
      {{"--declaration-words", "30"}, "SHOT", 0, complete},
      {{"--declaration-words", "30"}, "SYNP", 8, kNoTermRead},
      {{"--scale-word", "12"}, "SYNP", 8, kNoTermRead},
      {{}, "EMPT", 8, kNoTermRead},
      // Before the terms: the run ends with the kind of the step.
      {{"--start-answer", " 12"}, "SHOT", 4, "Host open error. Msg: 127.0.0.1 Code = 12"},
      {{"--start-answer", " -3"}, "SHOT", 4, "Host open error. Msg: 127.0.0.1 Code = 110"},
      {{"--close-at", "1"}, "SHOT", 4, "Host open error. Msg: 127.0.0.1 Code = 110"},
      {{"--close-at", "3"}, "SHOT", 5, "DB open error. Msg: SHOT Code = 110"},
      {{"--echo", "1=x"}, "SHOT", 5, "DB open error. Msg: SHOT Code = 110"},
      {{"--refuse", "3/1=3"}, "SYNP", 6, "DB get info error. Msg: SYNP Code = 3"},
      {{"--length", "2/1=99999999"}, "SHOT", 6, "DB get info error. Msg: SHOT Code = 105"},
      {{"--header", "2/2=abcdefghijkl"}, "SHOT", 6, "DB get info error. Msg: SHOT Code = 110"},
      {{"--cut-block", "3/1=close"}, "SYNP", 6, "DB get info error. Msg: SYNP Code = 110"},
  };
  for (const Case& c : kCases) check(c);
}

// A server that falls silent in term 8 holds the run for the client's
// timeout, and no longer; the connection is opened again for term 9.
TEST_F(LoaderAgainstServer, SilentServerCostsTheTermAfterTheTimeout) {
  const std::string withoutTerm8 = modelInputWith({"--refuse", "4/8=4"});
  check({{"--cut-block", "4/8=stall", "--faulty-connections", "1"}, "SHOT", 0, withoutTerm8});
}

// Declarations that claim 3e7 records (a gigabyte of values per term, more
// than the memory limit of 512 MiB allows) cost only what the server sends: a
// file declaration that claims them is harmless; a block whose own declaration
// claims them is refused, and without a single term the old input stays.
TEST_F(LoaderAgainstServer, LyingDeclarationsCostNoMemory) {
  const std::string complete = readFile(kTestData + "/expected_20130115_06.txt");
  const Case kCases[] = {
      {{"--claim-records", "2=30000000"}, "SHOT", 0, complete},
      {{"--claim-records", "3=30000000"}, "SYNP", 0, complete},
      {{"--claim-records", "4=30000000"}, "SHOT", 8, kNoTermRead},
  };
  for (const Case& c : kCases) check(c, Limits::memory(std::uint64_t{512} << 20));
}

TEST_F(LoaderAgainstServer, SilentServerDuringTheDeclarationsEndsTheRun) {
  check({{"--silent-at", "6"}, "SHOT", 6, "DB get info error. Msg: SHOT Code = 110"});
}

TEST_F(LoaderAgainstServer, ModelInputOverTheSizeLimit) {
  remdb::testing::TestServer server(data_.path());
  const Outcome outcome = run(server.port(), "SHOT", Limits::fileSize(300));
  EXPECT_EQ(outcome.status, 7);
  EXPECT_EQ(lastLine(outcome.output),
            "Error. Msg: Model input file not written: baru.in (File too large)");
  EXPECT_EQ(outcome.output.find("completed successfully"), std::string::npos);
  EXPECT_EQ(modelInput(), "old\n");
  EXPECT_FALSE(fileExists(work_.file("baru.in.tmp")));
}

}  // namespace
}  // namespace faults
