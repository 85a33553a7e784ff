// The log "errmess.txt" at each print level, against the observation server.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "common/testing/test_support.h"
#include "remdb/client.h"
#include "remdb/remdb.h"
#include "remdb/testing/test_server.h"

namespace remdb {
namespace {

using common::testing::fileExists;
using common::testing::readFile;

// Each test runs in a fresh working directory, because the client writes its log to the relative
// name "errmess.txt". The connection block remotdb is global, so it is reset both before and after
// a test; otherwise the print level or socket of one test would carry over into the next.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::writeSampleData(data_.path());
    remotdb = ConnectionBlock{};
  }
  void TearDown() override {
    // A socket still open here has its number only in the global block, so it is closed before the
    // reset overwrites that number and leaks the descriptor.
    if (remotdb.socket >= 0) ::close(remotdb.socket);
    remotdb = ConnectionBlock{};
  }

  // A calendar-form session at the print level: open, declaration, one term
  // (refused with code 7 when refuseTerm), end of work.
  void session(int level, bool refuseTerm) {
    std::vector<std::string> options;
    // 4 is the request type RdfcRemDB sends, so opening and the declaration still succeed and only
    // the term is refused.
    if (refuseTerm) options = {"--refuse", "4=7"};
    testing::TestServer server(data_.path(), options);
    // The port is known only once the server runs, so the server is started first. As a local it
    // also outlives CloseRemHost below.
    remotdb.port = server.port();
    remotdb.timeoutMs = 5000;
    remotdb.printLevel = level;
    std::int32_t status = -1;
    OpenRemHost("127.0.0.1      ", status);
    // A failed ASSERT leaves only session, not the calling test, which goes on to compare a log
    // that then stops early.
    ASSERT_EQ(status, 0);
    OpenRemDB(5, "SHOT", 1, status);
    std::vector<std::int32_t> declaration(kDeclarationWords);
    GetcRemDB("SHOT", 5, "SYNOPMAK", declaration, status);
    std::vector<float> values(testing::kSampleFields * testing::kSampleRecords);
    RdfcRemDB("SHOT", 5, 20130114, "SYNOPMAK", 6, values, status);
    // Checked before CloseRemHost overwrites status. The results of the two calls before the term
    // are seen only through the log.
    EXPECT_EQ(status, refuseTerm ? 7 : 0);
    CloseRemHost("127.0.0.1      ", status);
  }

  common::testing::TempDir data_;
  common::testing::TempDir work_;
  // Must stay below work_: members are initialised in declaration order, and chdir_ takes its path
  // from work_. Destruction runs in reverse, so chdir_ goes before the directory does.
  common::testing::ScopedChdir chdir_{work_.path()};
};

// Level 1 writes one line per operation with its result. Level 2 writes the call first and a
// return line only on success, so a refused term leaves just its call line. Level 3 adds the
// PrintErrorClient line, since reportFailure needs a level above 2.
TEST_F(LogTest, LevelsDecideWhatIsWritten) {
  struct Case {
    int level;
    bool refuseTerm;
    const char* log;
  };
  const Case kCases[] = {
      {1, false,
       "Level printed 1\n"
       "Open host 127.0.0.1 code 0\n"
       "Open Data Base SHOT code file 5 code - 0\n"
       "Read declare in DB SHOT CodeFile=5 NameFile=SYNOPMAK return=0\n"
       "Read file in NameDB=SHOT CodeFile=5 Date=20130114 NameFile=SYNOPMAK Hour=6 return=0\n"
       "Close Data Base and host code -  0\n"},
      {2, false,
       "Level printed 2\n"
       "OpenRemHost: Host=127.0.0.1\n"
       "OpenRemHost: return=0\n"
       "OpenRemDB: NameDB=SHOT NumbDB=1 CodeFile=5\n"
       "Open Data Base SHOT code file 5 code - 0\n"
       "GetcRemDB: NameDB=SHOT CodeFile=5 NameFile=SYNOPMAK\n"
       "GetcRemDB: return=0\n"
       "RdfcRemDB: NameDB=SHOT CodeFile=5 Date=20130114 NameFile=SYNOPMAK Hour=6\n"
       "RdfcRemDB: return=0\n"
       "CloseRemHost: Host=127.0.0.1\n"
       "CloseRemHost: return=0\n"},
      {2, true,
       "Level printed 2\n"
       "OpenRemHost: Host=127.0.0.1\n"
       "OpenRemHost: return=0\n"
       "OpenRemDB: NameDB=SHOT NumbDB=1 CodeFile=5\n"
       "Open Data Base SHOT code file 5 code - 0\n"
       "GetcRemDB: NameDB=SHOT CodeFile=5 NameFile=SYNOPMAK\n"
       "GetcRemDB: return=0\n"
       "RdfcRemDB: NameDB=SHOT CodeFile=5 Date=20130114 NameFile=SYNOPMAK Hour=6\n"
       "CloseRemHost: Host=127.0.0.1\n"
       "CloseRemHost: return=0\n"},
      {3, true,
       "Level printed 3\n"
       "OpenRemHost: Host=127.0.0.1\n"
       "OpenRemHost: return=0\n"
       "OpenRemDB: NameDB=SHOT NumbDB=1 CodeFile=5\n"
       "Open Data Base SHOT code file 5 code - 0\n"
       "GetcRemDB: NameDB=SHOT CodeFile=5 NameFile=SYNOPMAK\n"
       "GetcRemDB: return=0\n"
       "RdfcRemDB: NameDB=SHOT CodeFile=5 Date=20130114 NameFile=SYNOPMAK Hour=6\n"
       "RdfcRemDB - the request is not correct! Return 7\n"
       "CloseRemHost: Host=127.0.0.1\n"
       "CloseRemHost: return=0\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.level);
    // errmess appends, so without this a case would also find the log of the case before it.
    std::filesystem::remove("errmess.txt");
    session(c.level, c.refuseTerm);
    EXPECT_EQ(readFile("errmess.txt"), c.log);
  }
}

TEST_F(LogTest, LevelZeroWritesNoFile) {
  // The refusal makes this the stricter case: even a failure must leave no trace at level 0.
  session(0, true);
  EXPECT_FALSE(fileExists("errmess.txt"));
}

TEST_F(LogTest, LevelTenLogsEveryReadOfABlock) {
  session(10, false);
  // The declaration (400 bytes) and the term's block arrive in reads whose
  // sizes add up to the block and whose "still missing" counts go down.
  std::istringstream log(readFile("errmess.txt"));
  std::string line;
  std::vector<int> totals;
  int expectedMissing = 0;
  while (std::getline(log, line)) {
    int got = 0, length = 0, missing = 0;
    // Lines of other routines do not match all three numbers and are skipped.
    if (std::sscanf(line.c_str(), "ReadFileSock: Read buffer %d bytes (lenfile=%d sizeBuf=%d)",
                    &got, &length, &missing) != 3) {
      continue;
    }
    // Nothing missing means the previous block is complete, so this line opens a new one.
    if (totals.empty() || expectedMissing == 0) {
      totals.push_back(length);
      expectedMissing = length;
    }
    // The logged count is the one before the read is subtracted. A 400-byte block arriving as 150
    // and 250 bytes logs 400, then 250, and ends at 0.
    EXPECT_EQ(missing, expectedMissing);
    expectedMissing -= got;
  }
  EXPECT_EQ(expectedMissing, 0);
  // The values take ten characters each; the other 416 bytes of the block come on top of them.
  const int termBlock = 8 + 400 + 8 + 10 * testing::kSampleFields * testing::kSampleRecords;
  EXPECT_EQ(totals, (std::vector<int>{400, termBlock}));
  EXPECT_NE(readFile("errmess.txt").find("RdfcRemDB: return=0\n"), std::string::npos);
}

// PrintErrorClient does not look at the print level, so no session is needed. Codes 59 and 60 pin
// the end of the refusal range; 103 and 1001 pin the spellings kept in the logged member.
TEST_F(LogTest, PrintErrorClientMessages) {
  struct Case {
    std::int32_t code;
    const char* line;  // "" for codes without a message
  };
  const Case kCases[] = {
      {1, "R - the request is not correct! Return 1\n"},
      {59, "R - the request is not correct! Return 59\n"},
      {60, ""},
      {99, ""},
      {0, ""},
      {100, "R - can't connect. Return 100\n"},
      {101, ""},
      {102, "R - allocate memory error. Return 102\n"},
      {103, "R - can't get size mode.Return 103\n"},
      {104, "R - error type services. Return 104\n"},
      {105, "R - error length file. Return 105\n"},
      {110, "R - socket read/write failed. Return 110\n"},
      {111, "R - loss data. Return 111\n"},
      {1000, "R - can't get service entry. Return 1000\n"},
      {1001, "R - can't get  host entry. Return 1001\n"},
      {1002, "R - can't get protocol entry. Return 1002\n"},
      {1003, "R - can't create socket. Return 1003\n"},
      {1004, "R - can't set option KEEPALIVE. Return 1004\n"},
      {1005, "R - can't set option REUSEADDR. Return 1005\n"},
      {1006, ""},
      {-1, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.code);
    std::filesystem::remove("errmess.txt");
    PrintErrorClient("R", c.code);
    EXPECT_EQ(fileExists("errmess.txt") ? readFile("errmess.txt") : "", c.line);
  }
}

TEST_F(LogTest, ErrmessAppendsAndReportsAFileItCannotOpen) {
  EXPECT_EQ(errmess("a %d\n", 1), 0);
  EXPECT_EQ(errmess("b %s\n", "x"), 0);
  EXPECT_EQ(readFile("errmess.txt"), "a 1\nb x\n");
  std::filesystem::remove("errmess.txt");
  // A directory of that name makes the open fail whatever the user's permissions. The file has to
  // be removed first, or the directory could not be created.
  std::filesystem::create_directory("errmess.txt");
  EXPECT_EQ(errmess("c\n"), 101);
}

// The text an operator reads for a status: the log's words without its decorations and without
// the log's two odd spellings.
TEST(ClientStatusText, TheLogsWordsForEachStatus) {
  // 103 and 1001 differ from the log here: the text member is returned, not the logged one. 60 and
  // 0 have no entry and give an empty view.
  const struct {
    std::int32_t status;
    const char* text;
  } kCases[] = {
      {7, "the request is not correct"},
      {100, "can't connect"},
      {103, "can't get size mode"},
      {110, "socket read/write failed"},
      {1001, "can't get host entry"},
      {1003, "can't create socket"},
      {60, ""},
      {0, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.status);
    EXPECT_EQ(clientStatusText(c.status), c.text);
  }
}

}  // namespace
}  // namespace remdb
