// The db2baru program against the substitute observation server on loopback:
// whole runs compared byte for byte, and the ways a run ends early.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "common/mod_errors.h"
#include "common/testing/run_program.h"
#include "common/testing/test_support.h"
#include "db2baru/testing/loader_fixture.h"
#include "remdb/testing/test_server.h"

namespace db2baru {
namespace {

namespace fs = std::filesystem;
using common::testing::fileExists;
using common::testing::readFile;
using common::testing::TempDir;
using common::testing::writeFile;

const std::string kTestData = testing::fixtureFolder();

using common::testing::Outcome;

// Runs the built program in directory, with TZ taken only from environment.
Outcome runDb2baru(const std::string& directory, const std::vector<std::string>& environment = {}) {
  std::vector<std::string> changes = {"TZ"};
  changes.insert(changes.end(), environment.begin(), environment.end());
  const Outcome outcome =
      common::testing::run(DB2BARU_PROGRAM, {}, {.directory = directory, .environment = changes});
  if (outcome.status == -1) ADD_FAILURE() << "cannot start " << DB2BARU_PROGRAM;
  return outcome;
}

struct Settings {
  const char* dbName = "SHOT";
  int port = 0;
  int year = 2013, month = 1, day = 15, hour = 6;
  int stationsCount = 6;
  int timeLimit = 0;  // DBTIMELIMIT, left out when 0
  const char* stationsFile = "stations.txt";
  const char* baruIn = "baru.in";
  const char* dbHost = "127.0.0.1";
  int printLevel = 0;  // DBPRINTLEVEL, left out when 0
};

std::string settingsText(const Settings& run) {
  return "&DB2BARU\n YEAR = " + std::to_string(run.year) +
         ", MONTH = " + std::to_string(run.month) + ", DAY = " + std::to_string(run.day) +
         ", HOUR = " + std::to_string(run.hour) +
         ",\n STATIONSCOUNT = " + std::to_string(run.stationsCount) + ",\n DBNAME = '" +
         run.dbName + "', DBHOST = '" + run.dbHost + "', DBPORT = " + std::to_string(run.port) +
         (run.timeLimit != 0 ? ", DBTIMELIMIT = " + std::to_string(run.timeLimit) : "") +
         (run.printLevel != 0 ? ", DBPRINTLEVEL = " + std::to_string(run.printLevel) : "") +
         ", DBCODE = 5,\n FILENAME_STATIONSLONLAT = '" + run.stationsFile + "',\n" +
         " FILENAME_BARUIN = '" + run.baruIn + "'\n/\n";
}

std::string settingsEcho(const Settings& run) {
  auto two = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
  return ">>> Loading settings...\nyear = " + std::to_string(run.year) +
         "\nmonth = " + two(run.month) + "\nday = " + two(run.day) + "\nhour = " + two(run.hour) +
         "\nstationsCount = " + std::to_string(run.stationsCount) + "\ndBName = " + run.dbName +
         "\ndBHost = " + run.dbHost + "\ndBPort = " + std::to_string(run.port) + "\ndBCode = 5\n" +
         (run.timeLimit != 0 ? "dBTimeLimit = " + std::to_string(run.timeLimit) + "\n" : "") +
         (run.printLevel != 0 ? "dBPrintLevel = " + std::to_string(run.printLevel) + "\n" : "") +
         "filename_stationsLonLat = " + run.stationsFile + "\nfilename_baruIn = " + run.baruIn +
         "\n\n";
}

// A loopback port that refuses connections: bound, never listening.
class RefusingPort {
 public:
  RefusingPort() : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
      port_ = ntohs(address.sin_port);
    }
  }
  ~RefusingPort() { ::close(socket_); }
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;
  int port() const { return port_; }

 private:
  int socket_;
  int port_ = 0;
};

// A working directory with the stations file, and a server directory holding
// the observation files as the databases SHOT (calendar-date requests), SYNP
// (field requests; the same reports sent in tenths) and NARR (records of 20
// fields, too few to decode).
class LoaderRun : public ::testing::Test {
 protected:
  LoaderRun() {
    testing::prepareLoaderFixture(work_.path(), data_.path());
    const std::string db = data_.path();
    fs::create_directory(db + "/NARR");
    std::string narrow = "fields 20\nscale 0\nterm 20130114 6\n27 612";
    for (int f = 3; f <= 20; ++f) narrow += " 0";
    writeFile(db + "/NARR/SYNOPMAK.txt", narrow + "\n");
    writeFile(db + "/NARR/SYNOPDOP.txt", narrow + "\n");
    // An old model input file that only a complete run may replace.
    writeFile(work_.file("baru.in"), "old\n");
  }

  Outcome run(const Settings& settings, const std::vector<std::string>& environment = {}) {
    writeFile(work_.file("db2baru.nl"), settingsText(settings));
    return runDb2baru(work_.path(), environment);
  }

  std::string modelInput() const { return readFile(work_.file("baru.in")); }

  TempDir work_;
  TempDir data_;
};

// The fixture's 2013-01-14 21 (term 6) is not on the server.
const std::string kTerm6Missing = "WARNING: term 2013-01-14 21 not read, code = 4\n";

std::string termNotRead(const std::string& term, int code) {
  return "WARNING: term " + term + " not read, code = " + std::to_string(code) + "\n";
}

std::string completeRunOutput(const Settings& run, const std::string& warnings) {
  return std::string("\n>>> db2baru is started!\n\n") + settingsEcho(run) +
         ">>> Loading stations data...\n"
         "OPEN Remote Host 127.0.0.1 code = 0\n"
         "OPEN Remote DB " +
         run.dbName + " code = 0\n" + warnings + "\n>>> db2baru completed successfully!\n\n";
}

TEST_F(LoaderRun, CalendarAndFieldFormsWriteTheSameFile) {
  remdb::testing::TestServer server(data_.path());
  ASSERT_NE(server.port(), 0);
  for (const char* dbName : {"SHOT", "SYNP"}) {
    SCOPED_TRACE(dbName);
    writeFile(work_.file("baru.in"), "old\n");
    Settings r;
    r.dbName = dbName;
    r.port = server.port();
    const Outcome outcome = run(r);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.output, completeRunOutput(r, kTerm6Missing));
    EXPECT_EQ(modelInput(), readFile(kTestData + "/expected_20130115_06.txt"));
    EXPECT_FALSE(fileExists(work_.file("baru.in.tmp")));
  }
}

// The terms are stepped on the calendar, so the night the clocks go forward
// still has nine terms on the synoptic hours.
TEST_F(LoaderRun, RunAcrossDaylightSavingChange) {
  remdb::testing::TestServer server(data_.path());
  ASSERT_NE(server.port(), 0);
  for (const char* zone : {"CET-1CEST,M3.5.0,M10.5.0/3", "UTC0"}) {
    SCOPED_TRACE(zone);
    Settings r;
    r.port = server.port();
    r.month = 3;
    r.day = 31;
    const Outcome outcome = run(r, {std::string("TZ=") + zone});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.output, completeRunOutput(r, ""));
    EXPECT_EQ(modelInput(), readFile(kTestData + "/expected_20130331_06.txt"));
  }
}

// The failures end with one line and the kind as exit status; the old model
// input file stays as it was.
TEST_F(LoaderRun, FailuresEndWithOneLine) {
  remdb::testing::TestServer server(data_.path());
  ASSERT_NE(server.port(), 0);
  const RefusingPort refusing;
  ASSERT_NE(refusing.port(), 0);
  const int refusedPort = refusing.port();

  const struct {
    const char* name;
    Settings settings;
    int status;
    const char* lastLine;  // the whole line, or its beginning when it ends in '*'
  } kCases[] = {
      {"hour off the synoptic grid", {.hour = 7}, 7, "Error. Msg: Incorrect obs_hour parameter"},
      {"more stations wanted than listed",
       {.stationsCount = 7},
       3,
       "File read error. Msg: stations.txt Code = -1"},
      {"no such database", {.dbName = "NONE"}, 5, "DB open error. Msg: NONE Code = *"},
      {"records too short to decode",
       {.dbName = "NARR"},
       7,
       "Error. Msg: SYNOPMAK declares 20 fields per record, 33 are needed"},
      {"nobody listening", {.port = refusedPort}, 4, "Host open error. Msg: 127.0.0.1 Code = 100"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Settings r = c.settings;
    if (r.port == 0) r.port = server.port();
    const Outcome outcome = run(r);
    EXPECT_EQ(outcome.status, c.status);
    ASSERT_FALSE(outcome.output.empty());
    const std::string out = outcome.output.substr(0, outcome.output.size() - 1);
    const std::string last = out.substr(out.rfind('\n') + 1);
    std::string want = c.lastLine;
    if (want.back() == '*') {
      want.pop_back();
      EXPECT_EQ(last.substr(0, want.size()), want);
    } else {
      EXPECT_EQ(last, want);
    }
    EXPECT_EQ(modelInput(), "old\n");
  }
}

// The error line gives the cause as a number; a second line on standard error names it: the
// settings key and its line, the system's text, or the client's own text for its status.
TEST_F(LoaderRun, AFailureNamesItsCauseOnStandardError) {
  remdb::testing::TestServer server(data_.path());
  ASSERT_NE(server.port(), 0);
  const RefusingPort refusing;
  ASSERT_NE(refusing.port(), 0);
  const struct {
    const char* name;
    Settings settings;
    std::string line;
    std::string errors;
  } kCases[] = {
      // Cut to SNOW it would have read another database.
      {"a name longer than its field",
       {.dbName = "SNOWDB"},
       "File read error. Msg: ./db2baru.nl Code = -8",
       "db2baru: ./db2baru.nl line 4: DBNAME value 'SNOWDB' is longer than its 4 characters\n"},
      {"a negative print level",
       {.printLevel = -1},
       "File read error. Msg: ./db2baru.nl Code = -8",
       "db2baru: ./db2baru.nl: DBPRINTLEVEL = -1 is negative\n"},
      {"stations file too short",
       {.stationsCount = 7},
       "File read error. Msg: stations.txt Code = -1",
       "db2baru: stations.txt: the file ends before all its records\n"},
      {"a host that cannot be resolved",
       {.dbHost = "a..b"},
       "Host open error. Msg: a..b Code = 1001",
       "db2baru: a..b: can't get host entry\n"},
      {"nobody listening",
       {.port = refusing.port()},
       "Host open error. Msg: 127.0.0.1 Code = 100",
       "db2baru: 127.0.0.1: can't connect\n"},
      {"no such database",
       {.dbName = "NONE"},
       "DB open error. Msg: NONE Code = 2",
       "db2baru: NONE: the request is not correct\n"},
      // The line says all there is to say.
      {"hour off the synoptic grid", {.hour = 7}, "Error. Msg: Incorrect obs_hour parameter", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Settings r = c.settings;
    if (r.port == 0) r.port = server.port();
    const Outcome outcome = run(r);
    EXPECT_NE(outcome.status, 0);
    const std::string out = outcome.output.substr(0, outcome.output.size() - 1);
    EXPECT_EQ(out.substr(out.rfind('\n') + 1), c.line);
    EXPECT_EQ(outcome.errors, c.errors);
  }
}

// DBPRINTLEVEL sets the client's log "errmess.txt" in the working directory, so a connection
// can be looked into without a rebuild; left out, nothing is logged.
TEST_F(LoaderRun, PrintLevelLogsTheClientsWork) {
  remdb::testing::TestServer server(data_.path());
  ASSERT_NE(server.port(), 0);
  const RefusingPort refusing;
  ASSERT_NE(refusing.port(), 0);
  const struct {
    int level;
    bool refused;
    const char* logStart;  // nullptr: no log
  } kCases[] = {
      {0, false, nullptr},
      {1, false, "Level printed 1\nOpen host 127.0.0.1 code 0\n"},
      {3, true,
       "Level printed 3\nOpenRemHost: Host=127.0.0.1\nOpenRemHost - can't connect. "
       "Return 100\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.level);
    fs::remove(work_.file("errmess.txt"));
    Settings r;
    r.port = c.refused ? refusing.port() : server.port();
    r.printLevel = c.level;
    const Outcome outcome = run(r);
    EXPECT_EQ(outcome.status, c.refused ? 4 : 0);
    if (!c.refused) {
      EXPECT_EQ(outcome.output, completeRunOutput(r, kTerm6Missing));
      EXPECT_EQ(outcome.errors, "");
    }
    if (c.logStart == nullptr) {
      EXPECT_FALSE(fileExists(work_.file("errmess.txt")));
    } else {
      const std::string log = readFile(work_.file("errmess.txt"));
      EXPECT_EQ(log.substr(0, std::string(c.logStart).size()), c.logStart) << log;
    }
  }
}

TEST_F(LoaderRun, HourOffTheGridFailsAfterConnectionAndDeclarations) {
  remdb::testing::TestServer server(data_.path());
  Settings r;
  r.port = server.port();
  r.hour = 7;
  const Outcome outcome = run(r);
  EXPECT_EQ(outcome.status, 7);
  EXPECT_EQ(outcome.output, std::string("\n>>> db2baru is started!\n\n") + settingsEcho(r) +
                                ">>> Loading stations data...\n"
                                "OPEN Remote Host 127.0.0.1 code = 0\n"
                                "OPEN Remote DB SHOT code = 0\n"
                                "Error. Msg: Incorrect obs_hour parameter\n");
}

// A server that misbehaves during a term costs that term, with a warning
// line; during the connection or the declarations it ends the run with the
// kind of the step.
TEST_F(LoaderRun, MisbehavingServer) {
  const std::string complete = readFile(kTestData + "/expected_20130115_06.txt");
  const std::string withoutTerm9 = readFile(kTestData + "/expected_20130115_06_without_term9.txt");
  const auto term9 = [](int code) { return kTerm6Missing + termNotRead("2013-01-15 06", code); };
  const struct {
    std::vector<std::string> misbehaviour;
    int status;
    std::string fileOrLastLine;  // the model input file, or the beginning of the last line
    std::string warnings;        // of a complete run
  } kCases[] = {
      {{"--pieces", "0"}, 0, complete, kTerm6Missing},
      {{"--refuse", "4/9=7"}, 0, withoutTerm9, term9(7)},
      {{"--bad-values", "4/9"}, 0, withoutTerm9, term9(105)},
      {{"--lenpole-past", "4/9"}, 0, withoutTerm9, term9(105)},
      {{"--cut-block", "4/9=close"}, 0, withoutTerm9, term9(110)},
      // Message 24 is the request type of term 9 (1 start of work, 2 for the
      // database, 4 for the declarations, 2 per term).
      {{"--close-at", "24"}, 0, withoutTerm9, term9(110)},
      {{"--start-answer", "abc"}, 4, "Host open error. Msg: 127.0.0.1 Code = ", ""},
      {{"--refuse", "1=9"}, 5, "DB open error. Msg: SHOT Code = 9", ""},
      {{"--refuse", "2/2=8"}, 6, "DB get info error. Msg: SHOT Code = 8", ""},
      {{"--echo", "2=3"}, 6, "DB get info error. Msg: SHOT Code = 104", ""},
      // Bytes nobody asked for after the first declaration.
      {{"--extra-block", "2/1"}, 6, "DB get info error. Msg: SHOT Code = 110", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.misbehaviour[0] + " " + c.misbehaviour[1]);
    writeFile(work_.file("baru.in"), "old\n");
    remdb::testing::TestServer server(data_.path(), c.misbehaviour);
    ASSERT_NE(server.port(), 0);
    Settings r;
    r.port = server.port();
    const Outcome outcome = run(r);
    EXPECT_EQ(outcome.status, c.status);
    if (c.status == 0) {
      EXPECT_EQ(outcome.output, completeRunOutput(r, c.warnings));
      EXPECT_EQ(modelInput(), c.fileOrLastLine);
    } else {
      const std::string out = outcome.output.substr(0, outcome.output.size() - 1);
      EXPECT_EQ(out.substr(out.rfind('\n') + 1, c.fileOrLastLine.size()), c.fileOrLastLine);
      EXPECT_EQ(modelInput(), "old\n");
    }
  }
}

// A stream that breaks in a term costs that term only: the connection is
// opened again for the next one. Each break is in term 3 (2013-01-14 12) of
// the first connection; the run must write the same file as a run whose term
// 3 was merely refused. An answer nobody asked for is noticed before the next
// request and costs nothing.
TEST_F(LoaderRun, BrokenConnectionCostsOnlyItsTerm) {
  const auto modelInputWith = [&](const std::vector<std::string>& misbehaviour) {
    remdb::testing::TestServer server(data_.path(), misbehaviour);
    Settings r;
    r.port = server.port();
    EXPECT_EQ(run(r).status, 0);
    return modelInput();
  };
  const std::string withoutTerm3 = modelInputWith({"--refuse", "4/3=4"});
  std::vector<std::string> refuseFrom3;
  for (int term = 3; term <= 9; ++term) {
    refuseFrom3.insert(refuseFrom3.end(), {"--refuse", "4/" + std::to_string(term) + "=4"});
  }
  const std::string withoutTerms3To9 = modelInputWith(refuseFrom3);
  const std::string complete = readFile(kTestData + "/expected_20130115_06.txt");
  ASSERT_NE(withoutTerm3, complete);

  const std::string term3 = "2013-01-14 12";
  const std::string reopened = "WARNING: connection to 127.0.0.1 lost; reopened, code = 0\n";
  std::string notReopened =
      termNotRead(term3, 110) + "WARNING: connection to 127.0.0.1 lost; not reopened, code = 110\n";
  for (const char* term : {"2013-01-14 15", "2013-01-14 18", "2013-01-14 21", "2013-01-15 00",
                           "2013-01-15 03", "2013-01-15 06"}) {
    notReopened += termNotRead(term, 110);
  }
  const struct {
    std::vector<std::string> misbehaviour;
    std::string file;
    std::string warnings;
  } kCases[] = {
      {{"--header", "4/3=abcdefghijkl"},
       withoutTerm3,
       termNotRead(term3, 110) + reopened + kTerm6Missing},
      {{"--length", "4/3=-40"}, withoutTerm3, termNotRead(term3, 105) + reopened + kTerm6Missing},
      {{"--cut-block", "4/3=close"},
       withoutTerm3,
       termNotRead(term3, 110) + reopened + kTerm6Missing},
      {{"--extra-block", "4/3"}, complete, reopened + kTerm6Missing},
      // The server takes no second connection: the rest of the day is lost.
      {{"--header", "4/3=abcdefghijkl", "--max-connections", "1"}, withoutTerms3To9, notReopened},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.misbehaviour[0] + " " + c.misbehaviour[1]);
    std::vector<std::string> options = c.misbehaviour;
    options.insert(options.end(), {"--faulty-connections", "1"});
    remdb::testing::TestServer server(data_.path(), options);
    Settings r;
    r.port = server.port();
    const Outcome outcome = run(r);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.output, completeRunOutput(r, c.warnings));
    EXPECT_EQ(modelInput(), c.file);
  }
}

// A server that sends the block of term 9 a byte every 0.1 s would hold the
// run for minutes; the time limit of 3 s ends it, and term 9 stays missing.
TEST_F(LoaderRun, TricklingServerEndsAtTheTimeLimit) {
  remdb::testing::TestServer server(data_.path(), {"--trickle", "4/9=100000"});
  Settings r;
  r.port = server.port();
  r.timeLimit = 3;
  const auto start = std::chrono::steady_clock::now();
  const Outcome outcome = run(r);
  const auto seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.output,
            completeRunOutput(r, kTerm6Missing + termNotRead("2013-01-15 06", 110)));
  EXPECT_EQ(modelInput(), readFile(kTestData + "/expected_20130115_06_without_term9.txt"));
  EXPECT_GT(seconds, 2.5);
  EXPECT_LT(seconds, 8.0);
}

// The model input file never takes the place of the stations file, whatever
// the spelling: the run refuses before it reads or writes anything.
TEST_F(LoaderRun, ModelInputThatIsTheStationsFileIsRefused) {
  const std::string stations = readFile(work_.file("stations.txt"));
  ASSERT_EQ(::link(work_.file("stations.txt").c_str(), work_.file("link.txt").c_str()), 0);
  writeFile(work_.file("baru.in.tmp"), stations);
  const struct {
    const char* stationsFile;
    const char* baruIn;
    const char* written;  // the path refused
  } kCases[] = {
      {"stations.txt", "stations.txt", "stations.txt"},
      {"stations.txt", "./stations.txt", "./stations.txt"},
      {"stations.txt", "link.txt", "link.txt"},
      // Its temporary file would be written over the stations.
      {"baru.in.tmp", "baru.in", "baru.in.tmp"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.baruIn);
    Settings r;
    r.port = 1;  // never reached
    r.stationsFile = c.stationsFile;
    r.baruIn = c.baruIn;
    const Outcome outcome = run(r);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.output, "\n>>> db2baru is started!\n\n" + settingsEcho(r) +
                                  "File open error. Msg: " + c.written +
                                  " Code = " + std::to_string(common::kSameFile) + "\n");
    // Explained once, by the refusal itself.
    EXPECT_EQ(std::count(outcome.errors.begin(), outcome.errors.end(), '\n'), 1) << outcome.errors;
    EXPECT_EQ(readFile(work_.file(c.stationsFile)), stations);
    EXPECT_EQ(modelInput(), "old\n");
  }
}

TEST(LoaderProgram, MissingSettingsFileIsKind3) {
  TempDir work;
  const Outcome outcome = runDb2baru(work.path());
  EXPECT_EQ(outcome.status, 3);
  EXPECT_EQ(outcome.output,
            "\n>>> db2baru is started!\n\n>>> Loading settings...\n"
            "File read error. Msg: ./db2baru.nl Code = -7\n");
  EXPECT_TRUE(fileExists(work.file("db2baru.nl")));
  EXPECT_EQ(readFile(work.file("db2baru.nl")), "");
}

}  // namespace
}  // namespace db2baru
