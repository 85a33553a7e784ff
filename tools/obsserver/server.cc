#include "tools/obsserver/server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <string_view>

#include "common/ascii.h"
#include "common/mod_errors.h"
#include "remdb/protocol.h"
#include "tools/obsserver/data_file.h"

namespace obsserver {
namespace {

volatile std::sig_atomic_t stopRequested = 0;
sigset_t waitMask;  // the signal mask while waiting: the stop signals let through

void onStopSignal(int) { stopRequested = 1; }

// The stop signals stay blocked except inside ppoll, so a signal can never
// slip in between the check of the flag and the wait.
void installSignals() {
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTERM);
  sigaddset(&stop, SIGINT);
  sigprocmask(SIG_BLOCK, &stop, &waitMask);
  sigdelset(&waitMask, SIGTERM);
  sigdelset(&waitMask, SIGINT);
}

enum class Ready { kYes, kTimeout, kStop, kError };

// Waits for events on fd; timeoutMs < 0 waits without limit.
Ready waitFd(int fd, short events, int timeoutMs) {
  pollfd entry{fd, events, 0};
  timespec limit{timeoutMs / 1000, static_cast<long>(timeoutMs % 1000) * 1000000L};
  for (;;) {
    if (stopRequested) return Ready::kStop;
    const int n = ::ppoll(&entry, 1, timeoutMs < 0 ? nullptr : &limit, &waitMask);
    if (n > 0) return Ready::kYes;
    if (n == 0) return Ready::kTimeout;
    if (errno != EINTR) return Ready::kError;
  }
}

using common::isDigit;

// A number right-aligned in a field of width characters, as "%Nd" writes it.
std::string field(long long value, int width) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%*lld", width, value);
  return buffer;
}

// A return code as it stands alone or begins an answer header ("%3d").
std::string returnCode(long long value) { return field(value, remdb::kServerCodeWidth); }

// The answer header "%3d %8d".
std::string header(long long value, long long length) {
  return returnCode(value) + ' ' + field(length, remdb::kLengthWidth);
}

// A text made only of blanks around one integer: what a type message is.
bool bareNumber(std::string_view text, long long* value = nullptr) {
  std::size_t pos = text.find_first_not_of(' ');
  if (pos == std::string_view::npos) return false;
  bool negative = false;
  if (text[pos] == '-' || text[pos] == '+') negative = text[pos++] == '-';
  long long number = 0;
  std::size_t digits = 0;
  for (; pos < text.size() && isDigit(text[pos]) && digits < 12; ++pos, ++digits) {
    number = number * 10 + (text[pos] - '0');
  }
  if (digits == 0 || text.find_first_not_of(' ', pos) != std::string_view::npos) return false;
  if (value != nullptr) *value = negative ? -number : number;
  return true;
}

struct Request {
  std::string database;  // without trailing blanks
  std::string file;      // without trailing blanks
  long long date = 0;
  long long hour = 0;
};

enum class Parse { kDone, kMore, kBad };

// Reads the fixed-layout request texts of the client.
class RequestParser {
 public:
  explicit RequestParser(std::string_view text) : text_(text) {}

  Parse fixed(std::size_t size, std::string& out) {
    if (text_.size() - pos_ < size) return Parse::kMore;
    out = std::string(common::trimTrailingBlanks(text_.substr(pos_, size)));
    pos_ += size;
    return Parse::kDone;
  }
  Parse blank() {
    if (pos_ >= text_.size()) return Parse::kMore;
    return text_[pos_++] == ' ' ? Parse::kDone : Parse::kBad;
  }
  Parse number(long long& value) {
    while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
    bool negative = false;
    if (pos_ < text_.size() && text_[pos_] == '-') {
      negative = true;
      ++pos_;
    }
    std::size_t digits = 0;
    value = 0;
    for (; pos_ < text_.size() && isDigit(text_[pos_]) && digits < 12; ++pos_, ++digits) {
      value = value * 10 + (text_[pos_] - '0');
    }
    if (negative) value = -value;
    if (digits > 0) return Parse::kDone;
    return pos_ >= text_.size() ? Parse::kMore : Parse::kBad;
  }
  Parse end() const { return pos_ == text_.size() ? Parse::kDone : Parse::kBad; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

#define PARSE_STEP(step)                       \
  do {                                         \
    const Parse parsed = (step);               \
    if (parsed != Parse::kDone) return parsed; \
  } while (false)

Parse parseRequest(int type, std::string_view text, Request& request) {
  RequestParser parser(text);
  long long code = 0;
  if (type == remdb::kOpenDatabase) {  // "%2d %d %s": LenDB + 8, file code, names
    long long size = 0;
    PARSE_STEP(parser.number(size));
    if (size < remdb::kOpenSizeBeyondNames || size > remdb::kLongestMessage) return Parse::kBad;
    PARSE_STEP(parser.blank());
    PARSE_STEP(parser.number(code));
    PARSE_STEP(parser.blank());
    PARSE_STEP(parser.fixed(static_cast<std::size_t>(size - remdb::kOpenSizeBeyondNames),
                            request.database));
    return parser.end();
  }
  // "%s %d %s ...": database name, file code, file name
  PARSE_STEP(parser.fixed(remdb::kDatabaseNameWidth, request.database));
  PARSE_STEP(parser.blank());
  PARSE_STEP(parser.number(code));
  PARSE_STEP(parser.blank());
  PARSE_STEP(parser.fixed(remdb::kFileNameWidth, request.file));
  if (type == remdb::kFileByDate) {  // date, hour
    PARSE_STEP(parser.blank());
    PARSE_STEP(parser.number(request.date));
    PARSE_STEP(parser.blank());
    PARSE_STEP(parser.number(request.hour));
  } else if (type == remdb::kFileByField) {  // P1..P5: year, month, day, hour, 0
    long long p[5] = {};
    for (long long& value : p) {
      PARSE_STEP(parser.blank());
      PARSE_STEP(parser.number(value));
    }
    request.date = p[0] * 10000 + p[1] * 100 + p[2];
    request.hour = p[3];
  }
  return parser.end();
}

enum class Outcome { kContinue, kClose, kStop };

constexpr long long kLargestEchoedType = 99;

class Session {
 public:
  Session(int fd, const Options& options, DataCache& cache)
      : fd_(fd), options_(options), cache_(cache) {}

  Outcome run() {
    bool first = true;
    int pendingType = -1;  // a request type was echoed: its request comes next
    int pendingOccurrence = 0;
    for (;;) {
      std::string text;
      Outcome outcome = pendingType < 0 ? readTypeMessage(text) : readRequest(pendingType, text);
      if (outcome != Outcome::kContinue) return outcome;
      ++messages_;
      if (messages_ == options_.silentAt) return silence();
      if (messages_ == options_.closeAt) return Outcome::kClose;
      // A bare number where a request was expected: the client gave up the
      // operation after the echo and announces the next one.
      if (pendingType >= 0 && !bareNumber(text)) {
        outcome = answerRequest(pendingType, pendingOccurrence, text);
        pendingType = -1;
      } else {
        outcome = answerType(text, first, pendingType, pendingOccurrence);
      }
      first = false;
      if (outcome != Outcome::kContinue) return outcome;
    }
  }

 private:
  // Appends what the socket holds; waits up to timeoutMs for the first byte.
  Outcome receiveSome(std::string& text, int timeoutMs, bool& timedOut) {
    timedOut = false;
    switch (waitFd(fd_, POLLIN, timeoutMs)) {
      case Ready::kStop:
        return Outcome::kStop;
      case Ready::kError:
        return Outcome::kClose;
      case Ready::kTimeout:
        timedOut = true;
        return Outcome::kContinue;
      case Ready::kYes:
        break;
    }
    char buffer[256];
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return Outcome::kContinue;
    if (n <= 0) return Outcome::kClose;
    text.append(buffer, static_cast<std::size_t>(n));
    return Outcome::kContinue;
  }

  // A type message is one small number; it is complete with its first digit
  // (the client sends it whole and waits for the answer).
  Outcome readTypeMessage(std::string& text) {
    bool timedOut = false;
    for (;;) {
      const Outcome outcome = receiveSome(text, -1, timedOut);
      if (outcome != Outcome::kContinue) return outcome;
      const std::size_t pos = text.find_first_not_of(" +-");
      if (pos != std::string::npos) return Outcome::kContinue;
    }
  }

  // A request is complete when it parses; a bare number is given a moment to
  // grow into a request before it is taken as a type message.
  Outcome readRequest(int type, std::string& text) {
    Request ignored;
    bool timedOut = false;
    while (parseRequest(type, text, ignored) == Parse::kMore) {
      const Outcome outcome = receiveSome(text, bareNumber(text) ? 50 : 1000, timedOut);
      if (outcome != Outcome::kContinue) return outcome;
      if (timedOut && !text.empty()) break;
    }
    return Outcome::kContinue;
  }

  // Waits delayUs microseconds; returns early when the client has gone or a
  // stop signal arrives.
  Outcome pause(long delayUs) {
    pollfd entry{fd_, POLLRDHUP, 0};  // only the client's leaving ends the wait early
    const timespec limit{delayUs / 1000000, (delayUs % 1000000) * 1000L};
    if (stopRequested) return Outcome::kStop;
    const int n = ::ppoll(&entry, 1, &limit, &waitMask);
    if (stopRequested) return Outcome::kStop;
    return n > 0 ? Outcome::kClose : Outcome::kContinue;
  }

  Outcome send(std::string_view text) { return send(text, options_.pieceDelayUs); }

  // Sends text; with pieceDelayUs at least 0 byte by byte, this far apart.
  Outcome send(std::string_view text, long pieceDelayUs) {
    const bool pieces = pieceDelayUs >= 0;
    std::size_t sent = 0;
    while (sent < text.size()) {
      switch (waitFd(fd_, POLLOUT, -1)) {
        case Ready::kStop:
          return Outcome::kStop;
        case Ready::kYes:
          break;
        default:
          return Outcome::kClose;
      }
      const std::size_t size = pieces ? 1 : text.size() - sent;
      const ssize_t n = ::send(fd_, text.data() + sent, size, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) return Outcome::kClose;
      sent += static_cast<std::size_t>(n);
      if (pieces && sent < text.size()) {
        const Outcome paused = pause(pieceDelayUs);
        if (paused != Outcome::kContinue) return paused;
      }
    }
    return Outcome::kContinue;
  }

  // Keeps the connection open without a word until the client leaves.
  Outcome silence() {
    for (;;) {
      std::string discarded;
      bool timedOut = false;
      const Outcome outcome = receiveSome(discarded, -1, timedOut);
      if (outcome != Outcome::kContinue) return outcome;
    }
  }

  Outcome answerType(std::string_view text, bool first, int& pendingType, int& pendingOccurrence) {
    long long value = -1;
    const bool number = bareNumber(text, &value);
    if (first) {
      if (options_.startAnswer) return send(*options_.startAnswer);
      return send(returnCode(number && value == remdb::kStartWork ? kAccepted : kBadRequest));
    }
    if (number && value == remdb::kEndWork) {
      const Outcome outcome = send(returnCode(kAccepted));
      return outcome == Outcome::kContinue ? Outcome::kClose : outcome;
    }
    // Any type of up to two digits is echoed; one the server does not serve is
    // refused with its request.
    if (!number || value < 0 || value > kLargestEchoedType) return send("0");
    const int type = static_cast<int>(value);
    const int occurrence = ++occurrences_[type];
    const std::string echo = std::to_string(type);
    const std::string* replaced = findFault(options_.echoes, type, occurrence);
    if (replaced == nullptr || *replaced == echo) {
      pendingType = type;
      pendingOccurrence = occurrence;
    }
    return send(replaced != nullptr ? *replaced : echo);
  }

  // A database is a directory of the data directory.
  int findDatabase(const std::string& name, std::filesystem::path& directory) const {
    if (name.empty() || name.find('/') != std::string::npos) return kNoDatabase;
    directory = std::filesystem::path(options_.dataDir) / name;
    std::error_code ignored;
    return std::filesystem::is_directory(directory, ignored) ? kAccepted : kNoDatabase;
  }

  // 0, or the code that refuses the request; file holds the data when 0.
  int load(const Request& request, const DataFile*& file) {
    namespace fs = std::filesystem;
    fs::path directory;
    if (findDatabase(request.database, directory) != kAccepted) return kNoDatabase;
    if (request.file.empty() || request.file.find('/') != std::string::npos) return kNoFile;
    const fs::path path = directory / (request.file + ".txt");
    std::error_code ignored;
    if (!fs::is_regular_file(path, ignored)) return kNoFile;
    std::string error;
    file = cache_.get(path.string(), error);
    if (file == nullptr) {
      std::cerr << "obsserver: " << error << std::endl;
      return kBadDataFile;
    }
    return kAccepted;
  }

  std::string declarationText(const DataFile& file, std::int64_t records) const {
    std::vector<long long> words(static_cast<std::size_t>(options_.declarationWords), 0);
    const auto set = [&](std::size_t number, long long value) {
      if (number <= words.size()) words[number - 1] = value;
    };
    set(remdb::kWordFields, file.fields);
    set(remdb::kWordRecords, records);
    set(remdb::kWordFieldRecords, records);
    if (file.scale > 0) {
      set(remdb::kWordValueKind, remdb::kScaledIntegers);
      set(remdb::kWordDecimals, file.scale);
    }
    if (options_.scaleWord) {
      set(remdb::kWordValueKind, remdb::kScaledIntegers);
      set(remdb::kWordDecimals, *options_.scaleWord);
    }
    std::string text;
    for (const long long word : words) text += field(word, remdb::kFieldWidth);
    return text;
  }

  std::string fileBlock(const DataFile& file, const Term& term, int type, int occurrence) const {
    const bool badValues = anyMatches(options_.badValues, type, occurrence);
    const bool lenPolePast = anyMatches(options_.lenPolePast, type, occurrence);
    const bool lenDefPast = anyMatches(options_.lenDefPast, type, occurrence);
    // Both faults declare one record more than is sent; one of them also
    // announces the values of that record.
    const std::int64_t* claimed = findFault(options_.claims, type, occurrence);
    const std::int64_t declared = claimed != nullptr         ? *claimed
                                  : badValues || lenPolePast ? term.records + 1
                                                             : term.records;
    const std::string declaration = declarationText(file, declared);
    std::string values;
    for (const std::int64_t value : term.values) values += field(value, remdb::kFieldWidth);
    long long lenDef = static_cast<long long>(declaration.size());
    long long lenPole = static_cast<long long>(values.size());
    if (lenPolePast) lenPole = static_cast<long long>(remdb::kFieldWidth) * file.fields * declared;
    // One field past the end of the block.
    if (lenDefPast) lenDef = 2 * remdb::kLengthWidth + lenDef + lenPole + remdb::kFieldWidth;
    return field(lenDef, remdb::kLengthWidth) + declaration + field(lenPole, remdb::kLengthWidth) +
           values;
  }

  Outcome sendBlock(int type, int occurrence, const std::string& block) {
    const std::string announced = header(kAccepted, static_cast<long long>(block.size()));
    if (const int* delayUs = findFault(options_.trickles, type, occurrence)) {
      const Outcome outcome = send(announced);
      return outcome == Outcome::kContinue ? send(block, *delayUs) : outcome;
    }
    if (anyMatches(options_.extraBlocks, type, occurrence)) {
      // In one piece with the block, so the client finds it waiting at once.
      return send(announced + block + announced + block);
    }
    const CutMode* cut = findFault(options_.cuts, type, occurrence);
    if (cut == nullptr) return send(announced + block);
    const Outcome outcome = send(announced + block.substr(0, block.size() / 2));
    if (outcome != Outcome::kContinue) return outcome;
    return *cut == CutMode::kClose ? Outcome::kClose : silence();
  }

  Outcome answerRequest(int type, int occurrence, std::string_view text) {
    if (const int* code = findFault(options_.refusals, type, occurrence)) {
      return send(header(*code, 0));
    }
    if (const std::string* replaced = findFault(options_.headers, type, occurrence)) {
      return send(*replaced);
    }
    if (const std::int64_t* length = findFault(options_.lengths, type, occurrence)) {
      return send(header(kAccepted, *length));
    }
    Request request;
    if (parseRequest(type, text, request) != Parse::kDone) return send(header(kBadRequest, 0));
    const DataFile* file = nullptr;
    switch (type) {
      case remdb::kOpenDatabase: {
        std::filesystem::path directory;
        return send(header(findDatabase(request.database, directory), 0));
      }
      case remdb::kDeclarationByDate:
      case remdb::kDeclarationByField: {
        const int code = load(request, file);
        if (code != kAccepted) return send(header(code, 0));
        const std::int64_t* claimed = findFault(options_.claims, type, occurrence);
        return sendBlock(type, occurrence,
                         declarationText(*file, claimed ? *claimed : file->maxRecords()));
      }
      case remdb::kFileByDate:
      case remdb::kFileByField: {
        const int code = load(request, file);
        if (code != kAccepted) return send(header(code, 0));
        const Term* term = file->find(static_cast<std::int32_t>(request.date),
                                      static_cast<std::int32_t>(request.hour));
        if (term == nullptr) return send(header(kNoTerm, 0));
        return sendBlock(type, occurrence, fileBlock(*file, *term, type, occurrence));
      }
      default:
        return send(header(kBadRequest, 0));
    }
  }

  int fd_;
  const Options& options_;
  DataCache& cache_;
  int messages_ = 0;
  std::map<int, int> occurrences_;
};

}  // namespace

int runServer(const Options& options) {
  installSignals();
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener < 0) {
    std::perror("obsserver: socket");
    return 1;
  }
  const int on = 1;
  ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(options.port));
  socklen_t size = sizeof address;
  if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener, 16) != 0 ||
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    std::perror("obsserver: listen");
    ::close(listener);
    return 1;
  }
  std::printf("port %d\n", ntohs(address.sin_port));
  std::fflush(stdout);

  DataCache cache;
  const Options plain = wellBehaved(options);
  int connections = 0;
  for (;;) {
    const Ready ready = waitFd(listener, POLLIN, -1);
    if (ready == Ready::kStop) break;
    if (ready != Ready::kYes) continue;
    const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    ++connections;
    if (options.maxConnections > 0 && connections > options.maxConnections) {
      ::close(fd);
      continue;
    }
    const bool faulty = options.faultyConnections == 0 || connections <= options.faultyConnections;
    const Options& used = faulty ? options : plain;
    // Answers in pieces must leave one by one, not gathered by the system.
    if (used.pieceDelayUs >= 0 || !used.trickles.empty()) {
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    const Outcome outcome = Session(fd, used, cache).run();
    ::close(fd);
    if (outcome == Outcome::kStop) break;
  }
  ::close(listener);
  return 0;
}

}  // namespace obsserver
