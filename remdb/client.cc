// The connection with the server and the exchanges every operation is built
// on. Every wait on the socket, the connect included, is bounded by
// remotdb.timeoutMs and by the caller's budget; a block also by a deadline that
// grows with its length. A connection whose stream failed (timeout, reset,
// closed, an answer that is no number) is out of step with the server: it is
// marked broken and not used again.
#include "remdb/client.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <string>

#include "common/ascii.h"
#include "remdb/remdb.h"

namespace remdb {

ConnectionBlock remotdb;

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kHostWidth = 15;
// A short answer that has begun with a digit but is shorter than its usual
// width is taken as complete when nothing more arrives within this time.
constexpr std::chrono::milliseconds kNumberGrace{200};

using common::isDigit;
using common::isSpace;

std::int32_t breakConnection() {
  remotdb.broken = true;
  return kSocketFailed;
}

// The earlier of the two: a wait of ms milliseconds from now, and the end of
// the caller's budget.
Clock::time_point deadlineAfter(std::chrono::milliseconds ms) {
  const auto now = Clock::now();
  if (remotdb.budgetEnd <= now) return remotdb.budgetEnd;
  return remotdb.budgetEnd - now <= ms ? remotdb.budgetEnd : now + ms;
}

Clock::time_point deadlineFromNow() {
  return deadlineAfter(std::chrono::milliseconds(std::max(remotdb.timeoutMs, 0)));
}

// A block of length bytes gets the timeout and the time it takes at the
// slowest acceptable pace: a server that trickles a byte now and then keeps
// each wait short but must not hold the block for hours.
Clock::time_point blockDeadline(std::size_t length) {
  if (remotdb.minBytesPerSecond <= 0) return remotdb.budgetEnd;
  const auto pace = std::chrono::milliseconds(static_cast<std::int64_t>(length) * 1000 /
                                              remotdb.minBytesPerSecond);
  return deadlineAfter(std::chrono::milliseconds(std::max(remotdb.timeoutMs, 0)) + pace);
}

bool retryable(int error) { return error == EINTR || error == EAGAIN || error == EWOULDBLOCK; }

enum class Wait { kReady, kTimeout, kFailed };

// Waits until the socket is ready for events (or has an error or hang-up for
// the following call to report) or the deadline passes.
Wait waitFor(short events, Clock::time_point deadline) {
  if (remotdb.socket < 0) return Wait::kFailed;  // poll would ignore it and wait the timeout out
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    const long long waitMs = std::clamp<long long>(left.count(), 0, INT_MAX);
    pollfd entry{remotdb.socket, events, 0};
    const int ready = ::poll(&entry, 1, static_cast<int>(waitMs));
    if (ready > 0) return (entry.revents & POLLNVAL) != 0 ? Wait::kFailed : Wait::kReady;
    if (ready == 0 && waitMs == 0) return Wait::kTimeout;
    if (ready < 0 && errno != EINTR) return Wait::kFailed;
  }
}

bool writeAll(std::string_view text) {
  const auto deadline = deadlineFromNow();
  std::size_t sent = 0;
  while (sent < text.size()) {
    if (waitFor(POLLOUT, deadline) != Wait::kReady) return false;
    // MSG_NOSIGNAL: a server that closed the connection must give a failed
    // write, not a SIGPIPE that ends the loader.
    const ssize_t n =
        ::send(remotdb.socket, text.data() + sent, text.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && retryable(errno)) continue;
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

// Reads exactly size bytes before one deadline. Asks only for the bytes still
// missing, so nothing behind them is consumed.
bool readExactly(char* data, std::size_t size) {
  const auto deadline = deadlineFromNow();
  std::size_t got = 0;
  while (got < size) {
    if (waitFor(POLLIN, deadline) != Wait::kReady) return false;
    const ssize_t n = ::recv(remotdb.socket, data + got, size - got, MSG_DONTWAIT);
    if (n < 0 && retryable(errno)) continue;
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

// Reads a short answer made of one decimal number, byte by byte, so that
// nothing after the number is consumed. The answer is complete when a digit
// has arrived and at least width characters are there, when a character that
// cannot continue the number arrives, or when a digit has arrived and the
// stream stays quiet for kNumberGrace. With extendDigits, digits that are
// already waiting on the socket are added to the number.
// Returns false when the socket fails, times out or ends before a digit.
bool readNumberAnswer(std::string& text, std::size_t width, bool extendDigits) {
  text.clear();
  const auto deadline = deadlineFromNow();
  bool digit = false;
  while (text.size() < kLongestMessage && !(digit && text.size() >= width)) {
    const auto until = digit ? std::min(deadline, Clock::now() + kNumberGrace) : deadline;
    const Wait wait = waitFor(POLLIN, until);
    if (wait == Wait::kFailed) return false;
    if (wait == Wait::kTimeout) {
      if (digit) break;
      return false;
    }
    char c = 0;
    const ssize_t n = ::recv(remotdb.socket, &c, 1, MSG_DONTWAIT);
    if (n < 0 && retryable(errno)) continue;
    if (n < 0) return false;
    if (n == 0) {
      // The server closed after its answer: the number stands, the stream is gone.
      remotdb.broken = true;
      if (digit) break;
      return false;
    }
    text.push_back(c);
    if (isDigit(c)) {
      digit = true;
    } else if (digit || !(isSpace(c) || c == '+' || c == '-')) {
      break;
    }
  }
  while (extendDigits && digit && !text.empty() && isDigit(text.back()) &&
         text.size() < kLongestMessage) {
    char c = 0;
    if (::recv(remotdb.socket, &c, 1, MSG_PEEK | MSG_DONTWAIT) != 1 || !isDigit(c)) break;
    if (::recv(remotdb.socket, &c, 1, MSG_DONTWAIT) != 1) break;
    text.push_back(c);
  }
  return true;
}

// "%Nd" of scanf: white space skipped, then at most width characters of an
// optional sign and digits. Returns false when no digit was taken.
bool scanDecimal(std::string_view text, std::size_t& pos, std::size_t width, std::int64_t& value) {
  constexpr std::int64_t kCeiling = std::int64_t{1} << 40;
  while (pos < text.size() && isSpace(text[pos])) ++pos;
  std::size_t taken = 0;
  bool negative = false;
  if (pos < text.size() && taken < width && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
    ++taken;
  }
  std::int64_t magnitude = 0;
  bool any = false;
  while (pos < text.size() && taken < width && isDigit(text[pos])) {
    if (magnitude < kCeiling) magnitude = magnitude * 10 + (text[pos] - '0');
    any = true;
    ++pos;
    ++taken;
  }
  value = negative ? -magnitude : magnitude;
  return any;
}

// The return code an answer begins with; an answer that is no number or a
// negative code is no valid answer and breaks the connection.
std::int32_t returnCode(std::string_view answer) {
  std::size_t pos = 0;
  std::int64_t code = 0;
  if (!scanDecimal(answer, pos, kServerCodeWidth, code) || code < 0) return breakConnection();
  return static_cast<std::int32_t>(code);
}

// Connects the socket, waiting no longer than the timeout: a host that drops
// the connection requests would otherwise hold the loader for the system's
// two minutes of retries. The socket is left as blocking as it was.
std::int32_t connectWithin(const sockaddr_in& address) {
  const int flags = ::fcntl(remotdb.socket, F_GETFL);
  if (flags < 0 || ::fcntl(remotdb.socket, F_SETFL, flags | O_NONBLOCK) != 0) return kConnectFailed;
  bool connected =
      ::connect(remotdb.socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  if (!connected && (errno == EINPROGRESS || errno == EINTR) &&
      waitFor(POLLOUT, deadlineFromNow()) == Wait::kReady) {
    int error = 0;
    socklen_t size = sizeof error;
    connected =
        ::getsockopt(remotdb.socket, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
  }
  if (::fcntl(remotdb.socket, F_SETFL, flags) != 0) return kConnectFailed;
  return connected ? 0 : kConnectFailed;
}

std::string hostName(std::string_view host) {
  host = host.substr(0, std::min(host.size(), kHostWidth));
  return std::string(host.substr(0, host.find(' ')));
}

std::int32_t connectToServer(const std::string& name) {
  in_port_t port = 0;
  if (remotdb.port != 0) {
    if (remotdb.port < 1 || remotdb.port > 65535) return kNoService;
    port = htons(static_cast<std::uint16_t>(remotdb.port));
  } else {
    const servent* service = ::getservbyname("servKVT", "tcp");
    if (service == nullptr) return kNoService;
    port = static_cast<in_port_t>(service->s_port);  // already in network byte order
  }

  const hostent* host = ::gethostbyname(name.c_str());
  if (host == nullptr || host->h_addrtype != AF_INET || host->h_addr_list[0] == nullptr) {
    return kNoHost;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = port;
  std::memcpy(&address.sin_addr, host->h_addr_list[0],
              std::min(sizeof address.sin_addr, static_cast<std::size_t>(host->h_length)));

  // A minimal machine has no protocols database (/etc/protocols); TCP's
  // number is fixed by the Internet standards, so its absence stops nothing.
  const protoent* protocol = ::getprotobyname("tcp");
  const int protocolNumber = protocol != nullptr ? protocol->p_proto : IPPROTO_TCP;

  remotdb.socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, protocolNumber);
  if (remotdb.socket < 0) return kNoSocket;
  remotdb.broken = false;
  return connectWithin(address);
}

}  // namespace

std::int32_t SendTypeServer(std::int32_t type) {
  if (remotdb.broken) return kSocketFailed;
  if (!writeAll(std::to_string(type))) return breakConnection();
  std::string answer;
  if (!readNumberAnswer(answer, kServerCodeWidth, /*extendDigits=*/false)) return breakConnection();
  return returnCode(answer);
}

std::int32_t SendTypeRequest(std::int32_t type) {
  if (remotdb.broken) return kSocketFailed;
  const std::string text = std::to_string(type);
  if (!writeAll(text)) return breakConnection();
  std::string answer;
  if (!readNumberAnswer(answer, text.size(), /*extendDigits=*/true)) return breakConnection();
  std::size_t pos = 0;
  std::int64_t echo = 0;
  if (!scanDecimal(answer, pos, kLongestMessage, echo)) return breakConnection();
  return echo == type ? 0 : kWrongType;
}

std::int32_t SendRequest(std::string_view request, std::string& answer, std::int32_t limit) {
  answer.clear();
  if (remotdb.broken) return kSocketFailed;
  if (!writeAll(request)) return breakConnection();
  const auto size = static_cast<std::size_t>(std::clamp<std::int32_t>(limit, 1, kLongestMessage));
  answer.assign(size, '\0');
  if (!readExactly(answer.data(), size)) {
    answer.clear();
    return breakConnection();
  }
  return returnCode(answer);
}

bool answerLength(std::string_view answer, std::int32_t& length) {
  std::size_t pos = 0;
  std::int64_t code = 0;
  std::int64_t value = 0;
  if (!scanDecimal(answer, pos, kServerCodeWidth, code)) return false;
  if (!scanDecimal(answer, pos, kLengthWidth, value)) return false;
  length = static_cast<std::int32_t>(value);  // at most 8 characters: fits
  return true;
}

std::int32_t ReadFileSock(std::span<char> block) {
  if (remotdb.broken) return kSocketFailed;
  const std::size_t length = block.size();
  const auto whole = blockDeadline(length);
  std::size_t got = 0;
  while (got < length) {
    // Each piece must come within the timeout, and the whole block within its
    // deadline.
    if (waitFor(POLLIN, std::min(deadlineFromNow(), whole)) != Wait::kReady) {
      return breakConnection();
    }
    const ssize_t n = ::recv(remotdb.socket, block.data() + got, length - got, MSG_DONTWAIT);
    if (n < 0 && retryable(errno)) continue;
    if (remotdb.printLevel == 10) {
      errmess("ReadFileSock: Read buffer %d bytes (lenfile=%d sizeBuf=%d)\n", static_cast<int>(n),
              static_cast<int>(length), static_cast<int>(length - got));
    }
    // 0 bytes: the server closed the connection inside the block.
    if (n <= 0) return breakConnection();
    got += static_cast<std::size_t>(n);
  }
  return 0;
}

bool connectionInStep() {
  if (remotdb.broken || remotdb.socket < 0) return false;
  char c = 0;
  const ssize_t n = ::recv(remotdb.socket, &c, 1, MSG_PEEK | MSG_DONTWAIT);
  if (n < 0 && retryable(errno)) return true;
  // Bytes waiting, the end of the stream, or an error: the next answer would
  // not be the answer to the next request.
  breakConnection();
  return false;
}

void dropConnection() {
  if (remotdb.socket >= 0) ::close(remotdb.socket);
  remotdb.socket = -1;
}

void OpenRemHost(std::string_view host, std::int32_t& status) {
  const int level = remotdb.printLevel;
  const std::string name = hostName(host);
  if (level > 0) errmess("Level printed %d\n", level);
  if (level > 1) errmess("OpenRemHost: Host=%s\n", name.c_str());

  status = connectToServer(name);
  if (status != 0) {
    reportFailure("OpenRemHost", status);
    return;
  }
  status = SendTypeServer(kStartWork);
  reportFailure("OpenRemHost", status);
  if (level == 1) errmess("Open host %s code %d\n", name.c_str(), status);
  if (level > 1) errmess("OpenRemHost: return=%d\n", status);
}

void CloseRemHost(std::string_view host, std::int32_t& status) {
  const int level = remotdb.printLevel;
  if (level > 1) errmess("CloseRemHost: Host=%s\n", hostName(host).c_str());
  status = SendTypeServer(kEndWork);
  reportFailure("CloseRemHost", status);
  if (level == 1) errmess("Close Data Base and host code -  %d\n", status);
  if (level > 1) errmess("CloseRemHost: return=%d\n", status);
}

}  // namespace remdb
