// The client's side of the exchanges on a socket pair: the test plays the
// server by writing its answers in advance and reading what the client sent.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "remdb/client.h"
#include "remdb/remdb.h"

namespace remdb {
namespace {

class SocketPairTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    remotdb = ConnectionBlock{};
    remotdb.socket = pair[0];
    remotdb.timeoutMs = 5000;
    peer_ = pair[1];
  }
  void TearDown() override {
    if (remotdb.socket >= 0) ::close(remotdb.socket);
    if (peer_ >= 0) ::close(peer_);
    remotdb = ConnectionBlock{};
  }

  void answer(const std::string& text) {
    ASSERT_EQ(::write(peer_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }

  // Everything that waits on the peer's side without blocking.
  std::string pending(int fd) {
    std::string text;
    char buffer[512];
    ssize_t n;
    while ((n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT)) > 0) {
      text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
  }
  std::string sent() { return pending(peer_); }
  std::string unread() { return pending(remotdb.socket); }

  int peer_ = -1;
};

TEST_F(SocketPairTest, RequestTextsAndRefusals) {
  // Each operation is refused with code 7 in its request exchange; what
  // follows the 12-character header must stay unread.
  const std::string refusal = "  7        0";
  struct Case {
    const char* name;
    std::function<void(std::int32_t&)> call;
    // The type and the request as the wire carries them, written out rather than built from
    // the protocol's names, so that a wrong number there fails here.
    std::string type;
    std::string request;
  };
  std::array<std::int32_t, 60> declaration;
  std::array<float, 8> values;
  const Case kCases[] = {
      {"OpenRemDB", [](std::int32_t& s) { OpenRemDB(5, "SHOT", 1, s); }, "1", "12 5 SHOT"},
      {"OpenRemDB two names", [](std::int32_t& s) { OpenRemDB(5, "SHOTSYNP", 2, s); }, "1",
       "16 5 SHOTSYNP"},
      {"GetcRemDB", [&](std::int32_t& s) { GetcRemDB("SHOT", 5, "SYNOPMAK", declaration, s); }, "2",
       "SHOT 5 SYNOPMAK"},
      {"GetqRemDB short names",
       [&](std::int32_t& s) { GetqRemDB("SYN", 5, "SYNOP", declaration, s); }, "3",
       "SYN  5 SYNOP   "},
      {"RdfcRemDB",
       [&](std::int32_t& s) { RdfcRemDB("SHOT", 5, 20130114, "SYNOPMAK", 6, values, s); }, "4",
       "SHOT 5 SYNOPMAK 20130114 6"},
      {"RdfqrRemDB",
       [&](std::int32_t& s) { RdfqrRemDB("SYNP", 5, "SYNOPDOP", 2013, 1, 14, 6, 0, values, s); },
       "7", "SYNP 5 SYNOPDOP 2013 1 14 6 0"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    declaration.fill(77);
    values.fill(77.0f);
    answer(c.type + refusal + "block");
    std::int32_t status = -1;
    c.call(status);
    EXPECT_EQ(status, 7);
    EXPECT_EQ(sent(), c.type + c.request);
    EXPECT_EQ(unread(), "block");
    EXPECT_FALSE(remotdb.broken);
    EXPECT_EQ(declaration[0], 77);
    EXPECT_EQ(values[0], 77.0f);
  }
}

TEST_F(SocketPairTest, ShortAnswersAreReadToTheEndOfTheirNumber) {
  // A server code without padding is complete once the stream stays quiet.
  answer("0");
  EXPECT_EQ(SendTypeServer(kStartWork), 0);
  EXPECT_EQ(sent(), "1");
  // The padded code is complete with its third character; the echo that
  // follows is not taken into the code.
  answer(
      " 12"
      "4");
  EXPECT_EQ(SendTypeServer(kStartWork), 12);
  EXPECT_EQ(SendTypeRequest(kFileByDate), 0);
  // An echo longer than the type is another type, not a match and garbage.
  answer("44  0");
  EXPECT_EQ(SendTypeRequest(kFileByDate), kWrongType);
  EXPECT_EQ(unread(), "  0");
  EXPECT_FALSE(remotdb.broken);
}

TEST_F(SocketPairTest, AnswersOutsideTheProtocolBreakTheConnection) {
  struct Case {
    const char* name;
    std::function<std::int32_t()> exchange;
    std::string answer;
    std::int32_t status;
  };
  std::string header;
  const Case kCases[] = {
      {"server code no number", [] { return SendTypeServer(kStartWork); }, "abc", kSocketFailed},
      {"negative server code", [] { return SendTypeServer(kStartWork); }, " -3", kSocketFailed},
      {"echo no number", [] { return SendTypeRequest(kFileByDate); }, "x", kSocketFailed},
      {"negative echo", [] { return SendTypeRequest(kFileByDate); }, "-4", kWrongType},
      {"header no number", [&] { return SendRequest("r", header, kAnswerHeaderLength); },
       "abcdefghijkl", kSocketFailed},
      {"negative return code", [&] { return SendRequest("r", header, kAnswerHeaderLength); },
       " -5        0", kSocketFailed},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    remotdb.broken = false;
    answer(c.answer);
    EXPECT_EQ(c.exchange(), c.status);
    EXPECT_EQ(remotdb.broken, c.status == kSocketFailed);
    unread();
    sent();
  }
}

TEST_F(SocketPairTest, BrokenConnectionFailsEveryOperationWithoutSending) {
  remotdb.broken = true;
  std::array<std::int32_t, 60> declaration{};
  std::array<float, 8> values{};
  std::int32_t status = -1;
  OpenRemDB(5, "SHOT", 1, status);
  EXPECT_EQ(status, kSocketFailed);
  GetcRemDB("SHOT", 5, "SYNOPMAK", declaration, status);
  EXPECT_EQ(status, kSocketFailed);
  GetqRemDB("SYNP", 5, "SYNOPMAK", declaration, status);
  EXPECT_EQ(status, kSocketFailed);
  RdfcRemDB("SHOT", 5, 20130114, "SYNOPMAK", 6, values, status);
  EXPECT_EQ(status, kSocketFailed);
  RdfqrRemDB("SYNP", 5, "SYNOPDOP", 2013, 1, 14, 6, 0, values, status);
  EXPECT_EQ(status, kSocketFailed);
  CloseRemHost("localhost", status);
  EXPECT_EQ(status, kSocketFailed);
  EXPECT_EQ(sent(), "");
}

// Between operations nothing may wait on the socket: bytes nobody asked for
// would be taken as the answer to the next request.
TEST_F(SocketPairTest, ConnectionInStepOnlyWhenNothingWaits) {
  EXPECT_TRUE(connectionInStep());
  EXPECT_FALSE(remotdb.broken);
  answer("  0      600");
  EXPECT_FALSE(connectionInStep());
  EXPECT_TRUE(remotdb.broken);
  EXPECT_EQ(unread(), "  0      600");  // looked at, not consumed

  remotdb.broken = false;
  ::shutdown(peer_, SHUT_WR);  // the server has gone
  EXPECT_FALSE(connectionInStep());
  EXPECT_TRUE(remotdb.broken);

  // Dropped: the peer sees the end of the stream, and the block has no socket.
  dropConnection();
  EXPECT_EQ(remotdb.socket, -1);
  char c = 0;
  EXPECT_EQ(::recv(peer_, &c, 1, 0), 0);
  EXPECT_FALSE(connectionInStep());
}

TEST_F(SocketPairTest, WriteToAClosedPeerFailsWithoutSigpipe) {
  ::close(peer_);
  peer_ = -1;
  std::int32_t status = -1;
  OpenRemDB(5, "SHOT", 1, status);  // would end the process by SIGPIPE without MSG_NOSIGNAL
  EXPECT_EQ(status, kSocketFailed);
  EXPECT_TRUE(remotdb.broken);
}

TEST_F(SocketPairTest, BlockEndingEarlyFails) {
  answer(
      "2"
      "  0      600" +
      std::string(100, ' '));
  ::shutdown(peer_, SHUT_WR);
  std::array<std::int32_t, 60> declaration;
  declaration.fill(77);
  std::int32_t status = -1;
  GetcRemDB("SHOT", 5, "SYNOPMAK", declaration, status);
  EXPECT_EQ(status, kSocketFailed);
  EXPECT_TRUE(remotdb.broken);
  EXPECT_EQ(declaration[0], 77);
}

TEST_F(SocketPairTest, DeclarationOfSixtyWordsAndMore) {
  std::string block;
  for (int i = 1; i <= 70; ++i) block += std::string(8, ' ') + std::to_string(i % 90 + 10);
  std::array<std::int32_t, 61> declaration;
  for (const std::int32_t length : {600, 700}) {
    SCOPED_TRACE(length);
    declaration.fill(77);
    answer(
        "2"
        "  0 " +
        std::string(8 - std::to_string(length).size(), ' ') + std::to_string(length) +
        block.substr(0, static_cast<std::size_t>(length)));
    std::int32_t status = -1;
    GetcRemDB("SHOT", 5, "SYNOPMAK", std::span(declaration).first(60), status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(declaration[0], 11);
    EXPECT_EQ(declaration[59], 70);
    EXPECT_EQ(declaration[60], 77);
    EXPECT_EQ(unread(), "");
  }
}

}  // namespace
}  // namespace remdb
