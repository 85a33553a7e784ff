// The client against the observation server on loopback, behaving and
// misbehaving.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "common/testing/test_support.h"
#include "remdb/remdb.h"
#include "remdb/testing/test_server.h"

namespace remdb {
namespace {

using testing::kSampleFields;
using testing::kSampleMostRecords;
using testing::kSampleRecords;
using testing::TestServer;

constexpr int kPatientMs = 5000;  // answers that should come are never near this
constexpr int kShortMs = 300;     // where the test expects the wait to expire
constexpr const char* kHost = "127.0.0.1      ";

class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::writeSampleData(data_.path());
    remotdb = ConnectionBlock{};
  }
  void TearDown() override { closeClient(); }

  static void closeClient() {
    if (remotdb.socket >= 0) ::close(remotdb.socket);
    remotdb = ConnectionBlock{};
  }

  static void connectTo(const TestServer& server) {
    closeClient();
    remotdb.port = server.port();
    remotdb.timeoutMs = kPatientMs;
  }

  common::testing::TempDir data_;
};

struct Form {
  const char* name;
  bool calendar;
  std::vector<std::string> options;
};

void PrintTo(const Form& form, std::ostream* out) { *out << form.name; }

class WholeSessionTest : public ServerTest, public ::testing::WithParamInterface<Form> {};

// Both forms, whole answers and answers in 1-byte pieces: the declaration of
// the file, then a term whose values arrive unchanged (the field form's
// database travels scaled by 10 and is rescaled).
TEST_P(WholeSessionTest, ReadsDeclarationAndTerm) {
  const Form& form = GetParam();
  TestServer server(data_.path(), form.options);
  connectTo(server);
  const char* name = form.calendar ? "SHOT" : "SYNP";
  const char* file = form.calendar ? "SYNOPMAK" : "SYNOPDOP";

  std::int32_t status = -1;
  OpenRemHost(kHost, status);
  ASSERT_EQ(status, 0);
  OpenRemDB(5, name, 1, status);
  ASSERT_EQ(status, 0);

  std::array<std::int32_t, kDeclarationWords> declaration;
  declaration.fill(77);
  if (form.calendar) {
    GetcRemDB(name, 5, file, declaration, status);
  } else {
    GetqRemDB(name, 5, file, declaration, status);
  }
  ASSERT_EQ(status, 0);
  std::array<std::int32_t, kDeclarationWords> expected{};
  expected[16] = kSampleFields;
  expected[17] = kSampleMostRecords;
  expected[35] = kSampleMostRecords;
  if (!form.calendar) {
    expected[27] = 5;
    expected[30] = 1;
  }
  EXPECT_EQ(declaration, expected);

  std::vector<float> values(kSampleFields * kSampleMostRecords, 77.0f);
  std::int32_t received = -1;
  if (form.calendar) {
    RdfcRemDB(name, 5, 20130114, file, 6, values, status, &received);
  } else {
    RdfqrRemDB(name, 5, file, 2013, 1, 14, 6, 0, values, status, &received);
  }
  ASSERT_EQ(status, 0);
  ASSERT_EQ(received, kSampleFields * kSampleRecords);
  std::vector<float> expectedValues = testing::sampleValues();
  expectedValues.resize(values.size(), 77.0f);  // the rest of the caller's array untouched
  EXPECT_EQ(values, expectedValues);

  CloseRemHost(kHost, status);
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(remotdb.broken);
}

INSTANTIATE_TEST_SUITE_P(Forms, WholeSessionTest,
                         ::testing::Values(Form{"Calendar", true, {}}, Form{"Field", false, {}},
                                           Form{"CalendarInPieces", true, {"--pieces", "100"}},
                                           Form{"FieldInPieces", false, {"--pieces", "100"}}),
                         [](const ::testing::TestParamInfo<Form>& form) {
                           return form.param.name;
                         });

// A session that stops at its first failure: open host, open database,
// declaration, term, end of work.
enum Step { kOpenHost, kOpenDb, kDeclaration, kTerm, kClose };

struct Row {
  const char* name;
  std::vector<std::string> options;
  Step failing;
  std::int32_t status;
  bool broken;
  const char* database = "SHOT";
  std::int32_t date = 20130114;
};

void runRows(const std::string& dataDir, const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TestServer server(dataDir, row.options);
    if (remotdb.socket >= 0) ::close(remotdb.socket);
    remotdb = ConnectionBlock{};
    remotdb.port = server.port();
    std::array<std::int32_t, kDeclarationWords> declaration{};
    std::vector<float> values(kSampleFields * kSampleMostRecords, 77.0f);
    std::int32_t status = -1;
    for (int step = kOpenHost; step <= row.failing; ++step) {
      remotdb.timeoutMs = step == row.failing ? kShortMs : kPatientMs;
      switch (step) {
        case kOpenHost:
          OpenRemHost(kHost, status);
          break;
        case kOpenDb:
          OpenRemDB(5, row.database, 1, status);
          break;
        case kDeclaration:
          GetcRemDB(row.database, 5, "SYNOPMAK", declaration, status);
          break;
        case kTerm:
          RdfcRemDB(row.database, 5, row.date, "SYNOPMAK", 6, values, status);
          break;
        case kClose:
          CloseRemHost(kHost, status);
          break;
      }
      if (step < row.failing) {
        ASSERT_EQ(status, 0) << "step " << step;
      }
    }
    EXPECT_EQ(status, row.status);
    EXPECT_EQ(remotdb.broken, row.broken);
    if (row.failing == kTerm) {
      EXPECT_EQ(values, std::vector<float>(values.size(), 77.0f));  // nothing stored on failure
    }
  }
}

TEST_F(ServerTest, RefusalsPassTheServersCode) {
  runRows(data_.path(),
          {
              {"start of work refused", {"--start-answer", " 12"}, kOpenHost, 12, false},
              {"unknown database", {}, kOpenDb, 2, false, "NONE"},
              {"open refused", {"--refuse", "1=9"}, kOpenDb, 9, false},
              {"code 60 to 99", {"--refuse", "2=75"}, kDeclaration, 75, false},
              {"term refused", {"--refuse", "4=7"}, kTerm, 7, false},
              {"term missing", {}, kTerm, 4, false, "SHOT", 20130116},
              {"echo of another type", {"--echo", "2=3"}, kDeclaration, kWrongType, false},
          });
}

// Every way the stream can fail costs one timeout at most and leaves the
// connection marked broken. Messages are counted from 1 = start of work:
// 2/3 open database, 4/5 declaration, 6/7 term, 8 end of work.
TEST_F(ServerTest, BrokenStreamsFailWith110) {
  runRows(data_.path(),
          {
              {"no answer to the start", {"--silent-at", "1"}, kOpenHost, kSocketFailed, true},
              {"closed at the start", {"--close-at", "1"}, kOpenHost, kSocketFailed, true},
              {"start answer no number", {"--start-answer", "abc"}, kOpenHost, kSocketFailed, true},
              {"negative start answer", {"--start-answer", " -3"}, kOpenHost, kSocketFailed, true},
              {"closed before the request", {"--close-at", "5"}, kDeclaration, kSocketFailed, true},
              {"no echo", {"--silent-at", "6"}, kTerm, kSocketFailed, true},
              {"echo no number", {"--echo", "4=x"}, kTerm, kSocketFailed, true},
              {"no header", {"--silent-at", "7"}, kTerm, kSocketFailed, true},
              {"header no number", {"--header", "4=abcdefghijkl"}, kTerm, kSocketFailed, true},
              {"negative return code", {"--header", "4= -5        0"}, kTerm, kSocketFailed, true},
              {"block cut and closed", {"--cut-block", "4=close"}, kTerm, kSocketFailed, true},
              {"block cut and silent", {"--cut-block", "4=stall"}, kTerm, kSocketFailed, true},
              {"declaration cut", {"--cut-block", "2=close"}, kDeclaration, kSocketFailed, true},
              {"no answer to the end", {"--silent-at", "8"}, kClose, kSocketFailed, true},
          });
}

TEST_F(ServerTest, BadBlocksAreRefusedWith105) {
  runRows(
      data_.path(),
      {
          // Lengths refused before the block is read: the stream is out of step.
          {"negative length", {"--length", "2=-40"}, kDeclaration, kBadLength, true},
          {"absurd declaration", {"--length", "2=99999999"}, kDeclaration, kBadLength, true},
          {"absurd file block", {"--length", "4=99999999"}, kTerm, kBadLength, true},
          {"length no number", {"--header", "4=  0 abcdefgh"}, kTerm, kBadLength, true},
          // Blocks read whole and then refused: the stream stays in step.
          {"values contradict declaration", {"--bad-values", "4"}, kTerm, kBadLength, false},
          {"LenDef past the block", {"--lendef-past", "4"}, kTerm, kBadLength, false},
          {"LenPole past the block", {"--lenpole-past", "4"}, kTerm, kBadLength, false},
          {"scale exponent 10", {"--scale-word", "10"}, kTerm, kBadLength, false},
          {"scale exponent -1", {"--scale-word", "-1"}, kTerm, kBadLength, false},
          {"block claims 3e7 records", {"--claim-records", "4=30000000"}, kTerm, kBadLength, false},
      });
}

// What a declaration claims only bounds the values: the room for them is
// asked for once the block has shown how many it carries.
TEST_F(ServerTest, RoomForValuesFollowsTheBlockNotTheClaim) {
  TestServer server(data_.path(), {"--claim-records", "2=30000000"});
  connectTo(server);
  std::int32_t status = -1;
  OpenRemHost(kHost, status);
  ASSERT_EQ(status, 0);
  std::array<std::int32_t, kDeclarationWords> declaration{};
  GetcRemDB("SHOT", 5, "SYNOPMAK", declaration, status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(declaration[17], 30000000);
  const std::int64_t claimed = std::int64_t{declaration[16]} * declaration[17];

  std::vector<float> values;
  std::vector<std::size_t> asked;
  const ValuesRoom room = [&](std::size_t count) {
    asked.push_back(count);
    values.assign(count, 77.0f);
    return std::span<float>(values);
  };
  RdfcRemDB("SHOT", 5, 20130114, "SYNOPMAK", 6, claimed, room, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(asked, std::vector<std::size_t>{kSampleFields * kSampleRecords});
  EXPECT_EQ(values, testing::sampleValues());

  // More values than the caller allows: refused before any room is asked for.
  RdfcRemDB("SHOT", 5, 20130114, "SYNOPMAK", 6, kSampleFields * kSampleRecords - 1, room, status);
  EXPECT_EQ(status, kBadLength);
  EXPECT_EQ(asked.size(), 1u);
  // No room to be had.
  RdfcRemDB(
      "SHOT", 5, 20130114, "SYNOPMAK", 6, claimed, [](std::size_t) { return std::span<float>(); },
      status);
  EXPECT_EQ(status, kNoMemory);
  EXPECT_FALSE(remotdb.broken);
}

// An answer nobody asked for waits on the socket after a complete block: the
// stream is out of step, although every operation so far succeeded.
TEST_F(ServerTest, ExtraBlockPutsTheConnectionOutOfStep) {
  TestServer server(data_.path(), {"--extra-block", "4/1"});
  connectTo(server);
  std::int32_t status = -1;
  OpenRemHost(kHost, status);
  ASSERT_EQ(status, 0);
  EXPECT_TRUE(connectionInStep());
  std::vector<float> values(kSampleFields * kSampleRecords);
  RdfcRemDB("SHOT", 5, 20130114, "SYNOPMAK", 6, values, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(values, testing::sampleValues());
  EXPECT_FALSE(connectionInStep());
  EXPECT_TRUE(remotdb.broken);
}

// A broken connection is dropped and opened again: the server learns that
// the first has ended (also while it keeps a block half sent) and serves the
// second.
TEST_F(ServerTest, BrokenConnectionOpensAgain) {
  const struct {
    const char* name;
    std::vector<std::string> options;
    std::int32_t reopened;
  } kCases[] = {
      {"header no number", {"--header", "4/1=abcdefghijkl", "--faulty-connections", "1"}, 0},
      {"block cut and silent", {"--cut-block", "4/1=stall", "--faulty-connections", "1"}, 0},
      {"no further connection",
       {"--header", "4/1=abcdefghijkl", "--max-connections", "1"},
       kSocketFailed},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TestServer server(data_.path(), c.options);
    connectTo(server);
    remotdb.timeoutMs = kShortMs;
    std::int32_t status = -1;
    OpenRemHost(kHost, status);
    ASSERT_EQ(status, 0);
    std::vector<float> values(kSampleFields * kSampleRecords, 77.0f);
    RdfcRemDB("SHOT", 5, 20130114, "SYNOPMAK", 6, values, status);
    ASSERT_EQ(status, kSocketFailed);
    ASSERT_TRUE(remotdb.broken);

    dropConnection();
    remotdb.timeoutMs = kPatientMs;
    OpenRemHost(kHost, status);
    EXPECT_EQ(status, c.reopened);
    if (status != 0) continue;
    EXPECT_TRUE(connectionInStep());
    RdfcRemDB("SHOT", 5, 20130114, "SYNOPMAK", 6, values, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(values, testing::sampleValues());
  }
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A block must keep a pace, not merely trickle: with a timeout of 0.5 s and
// at least 1000 bytes/s, the sample block (1076 bytes) has 1.6 s. The
// caller's budget ends every wait, whatever the timeout.
TEST_F(ServerTest, TermReadEndsAtItsDeadline) {
  const struct {
    const char* name;
    std::vector<std::string> options;
    int budgetMs;  // -1: none
    std::int32_t status;
    double atMostSeconds;
  } kCases[] = {
      // A byte every 20 ms: each wait is short, the whole block would take 21 s.
      {"block trickling at 50 bytes/s", {"--trickle", "4=20000"}, -1, kSocketFailed, 4},
      {"block arriving at 5000 bytes/s", {"--trickle", "4=200"}, -1, 0, 1.6},
      {"no header, budget of 0.4 s", {"--silent-at", "3"}, 400, kSocketFailed, 2},
      {"block cut, budget of 0.4 s", {"--cut-block", "4=stall"}, 400, kSocketFailed, 2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TestServer server(data_.path(), c.options);
    connectTo(server);
    std::int32_t status = -1;
    OpenRemHost(kHost, status);
    ASSERT_EQ(status, 0);
    remotdb.timeoutMs = c.budgetMs < 0 ? 500 : kPatientMs;
    remotdb.minBytesPerSecond = 1000;
    const auto start = std::chrono::steady_clock::now();
    if (c.budgetMs >= 0) remotdb.budgetEnd = start + std::chrono::milliseconds(c.budgetMs);
    std::vector<float> values(kSampleFields * kSampleRecords);
    RdfcRemDB("SHOT", 5, 20130114, "SYNOPMAK", 6, values, status);
    EXPECT_EQ(status, c.status);
    EXPECT_LT(secondsSince(start), c.atMostSeconds);
    if (status == 0) {
      EXPECT_EQ(values, testing::sampleValues());
    }
  }
}

// A listener whose queue is full drops further connection requests, as a host
// behind a silent firewall does; the system would retry them for two minutes.
TEST_F(ServerTest, ConnectEndsAtTheTimeoutWhenRequestsAreDropped) {
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 0), 0);
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size), 0);
  const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_EQ(::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  for (const bool budget : {false, true}) {
    SCOPED_TRACE(budget ? "budget of 0.3 s" : "timeout of 0.3 s");
    closeClient();
    remotdb.port = ntohs(address.sin_port);
    remotdb.timeoutMs = budget ? kPatientMs : kShortMs;
    const auto start = std::chrono::steady_clock::now();
    if (budget) remotdb.budgetEnd = start + std::chrono::milliseconds(kShortMs);
    std::int32_t status = -1;
    OpenRemHost(kHost, status);
    EXPECT_EQ(status, kConnectFailed);
    EXPECT_LT(secondsSince(start), 2.0);
  }
  ::close(filler);
  ::close(listener);
}

TEST_F(ServerTest, RefusedReadsLeaveTheConnectionInStep) {
  TestServer server(data_.path(), {"--refuse", "4/1=7", "--bad-values", "4/2"});
  connectTo(server);
  std::int32_t status = -1;
  OpenRemHost(kHost, status);
  ASSERT_EQ(status, 0);
  std::vector<float> values(kSampleFields * kSampleRecords, 77.0f);
  RdfcRemDB("SHOT", 5, 20130114, "SYNOPMAK", 6, values, status);
  EXPECT_EQ(status, 7);
  RdfcRemDB("SHOT", 5, 20130114, "SYNOPMAK", 6, values, status);
  EXPECT_EQ(status, kBadLength);
  // More values than the caller's array holds.
  RdfcRemDB("SHOT", 5, 20130114, "SYNOPMAK", 6, std::span(values).first(values.size() - 1), status);
  EXPECT_EQ(status, kBadLength);
  EXPECT_EQ(values, std::vector<float>(values.size(), 77.0f));
  RdfcRemDB("SHOT", 5, 20130114, "SYNOPMAK", 6, values, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(values, testing::sampleValues());
  EXPECT_FALSE(remotdb.broken);
}

TEST_F(ServerTest, DeclarationsLongerAndShorterThanTheWordsRead) {
  {
    TestServer server(data_.path(), {"--declaration-words", "70"});
    connectTo(server);
    std::int32_t status = -1;
    OpenRemHost(kHost, status);
    std::array<std::int32_t, kDeclarationWords + 1> declaration;
    declaration.fill(77);
    GetcRemDB("SHOT", 5, "SYNOPMAK", std::span(declaration).first(kDeclarationWords), status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(declaration[16], kSampleFields);
    EXPECT_EQ(declaration[kDeclarationWords], 77);
    std::vector<float> values(kSampleFields * kSampleRecords);
    RdfcRemDB("SHOT", 5, 20130114, "SYNOPMAK", 6, values, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(values, testing::sampleValues());
  }
  {
    // 20 words: words 28, 31 and 36 are missing and count as 0.
    TestServer server(data_.path(), {"--declaration-words", "20"});
    connectTo(server);
    std::int32_t status = -1;
    OpenRemHost(kHost, status);
    std::array<std::int32_t, kDeclarationWords> declaration;
    declaration.fill(77);
    GetqRemDB("SYNP", 5, "SYNOPDOP", declaration, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(declaration[17], kSampleMostRecords);
    EXPECT_EQ(declaration[35], 0);
    std::vector<float> values(kSampleFields * kSampleRecords, 77.0f);
    RdfqrRemDB("SYNP", 5, "SYNOPDOP", 2013, 1, 14, 6, 0, values, status);
    EXPECT_EQ(status, kBadLength);  // word 17 x word 36 = 0 values, but values came
    EXPECT_FALSE(remotdb.broken);
  }
}

TEST_F(ServerTest, OpeningTheHost) {
  std::int32_t status = -1;
  {
    // The whole 15 characters when there is no blank.
    TestServer server(data_.path());
    connectTo(server);
    OpenRemHost("127.000.000.001", status);
    EXPECT_EQ(status, 0);
  }
  {
    // A port held by a socket that does not listen refuses the connection.
    const int holder = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::getsockname(holder, reinterpret_cast<sockaddr*>(&address), &size), 0);
    closeClient();
    remotdb.port = ntohs(address.sin_port);
    OpenRemHost(kHost, status);
    EXPECT_EQ(status, kConnectFailed);
    ::close(holder);
  }

  closeClient();
  remotdb.port = 1;
  OpenRemHost("a..b           ", status);
  EXPECT_EQ(status, kNoHost);

  closeClient();
  remotdb.port = 70000;
  OpenRemHost(kHost, status);
  EXPECT_EQ(status, kNoService);

  // Port 0: the services database decides, before the host is looked up.
  if (::getservbyname("servKVT", "tcp") == nullptr) {
    closeClient();
    OpenRemHost("a..b           ", status);
    EXPECT_EQ(status, kNoService);
  }
}

// A minimal machine has no /etc/protocols: the connection must not need it.
// The child hides the file in a mount namespace of its own, which needs root;
// elsewhere the test skips.
TEST_F(ServerTest, ConnectsWithoutAProtocolsDatabase) {
  TestServer server(data_.path(), {});
  connectTo(server);
  constexpr int kCannotHide = 77;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::access("/etc/protocols", F_OK) == 0) {
      if (::unshare(CLONE_NEWNS) != 0 ||
          ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          ::mount("/dev/null", "/etc/protocols", nullptr, MS_BIND, nullptr) != 0) {
        ::_exit(kCannotHide);
      }
    }
    if (::getprotobyname("tcp") != nullptr) ::_exit(kCannotHide);
    std::int32_t status = -1;
    OpenRemHost(kHost, status);
    ::_exit(status == 0 ? 0 : 1);
  }
  int wait = 0;
  ASSERT_EQ(::waitpid(child, &wait, 0), child);
  ASSERT_TRUE(WIFEXITED(wait));
  if (WEXITSTATUS(wait) == kCannotHide) GTEST_SKIP() << "cannot hide /etc/protocols here";
  EXPECT_EQ(WEXITSTATUS(wait), 0) << "OpenRemHost failed without a protocols database";
}

TEST_F(ServerTest, ServerStopsCleanlyOnSignals) {
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    // Stopped while it keeps a connection silently open.
    TestServer server(data_.path(), {"--silent-at", "1"});
    connectTo(server);
    remotdb.timeoutMs = kShortMs;
    std::int32_t status = -1;
    OpenRemHost(kHost, status);
    EXPECT_EQ(status, kSocketFailed);
    const int wait = server.stop(signal);
    EXPECT_TRUE(WIFEXITED(wait));
    EXPECT_EQ(WEXITSTATUS(wait), 0);
  }
}

}  // namespace
}  // namespace remdb
