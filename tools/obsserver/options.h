// Command line of the observation server: where the data lie, the port, and
// the ways it misbehaves on request.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace obsserver {

// Requests of one type: every one on a connection, or only its n-th one.
struct RequestSelector {
  std::int32_t type = -1;
  std::int32_t occurrence = 0;  // 0: every request of the type

  bool matches(std::int32_t requestType, std::int32_t requestOccurrence) const {
    return type == requestType && (occurrence == 0 || occurrence == requestOccurrence);
  }
};

template <typename T>
struct Fault {
  RequestSelector where;
  T value{};
};

enum class CutMode { kClose, kStall };

struct Options {
  std::string dataDir;
  int port = 0;
  int pieceDelayUs = -1;  // at least 0: every answer is sent byte by byte, this far apart
  std::optional<std::string> startAnswer;    // instead of the code for the start of work
  std::vector<Fault<std::string>> echoes;    // instead of the echo of a request type
  std::vector<Fault<int>> refusals;          // return code for a request
  std::vector<Fault<std::string>> headers;   // text instead of header and block
  std::vector<Fault<std::int64_t>> lengths;  // announced length, no block
  std::vector<Fault<CutMode>> cuts;          // half a block, then close or silence
  std::vector<RequestSelector> badValues;    // values length contradicts the declaration
  std::vector<RequestSelector> lenDefPast;   // LenDef points past the block
  std::vector<RequestSelector> lenPolePast;  // LenPole points past the block
  std::vector<RequestSelector> extraBlocks;  // header and block sent twice, unasked
  std::vector<Fault<int>> trickles;          // block sent byte by byte, this many us apart
  std::vector<Fault<std::int64_t>> claims;   // records the declaration claims
  int silentAt = 0;  // message number (1 = start of work) left unanswered, connection kept
  int closeAt = 0;   // message number after which the connection is closed unanswered
  int declarationWords = 40;
  std::optional<int> scaleWord;  // word 31 sent in every declaration, with word 28 = 5
  int faultyConnections = 0;     // above 0: later connections are served without faults
  int maxConnections = 0;        // above 0: later connections are closed unanswered
};

// The options without any misbehaviour: how connections after the faulty ones
// are served.
Options wellBehaved(const Options& options);

template <typename T>
const T* findFault(const std::vector<Fault<T>>& faults, std::int32_t type,
                   std::int32_t occurrence) {
  for (const auto& fault : faults) {
    if (fault.where.matches(type, occurrence)) return &fault.value;
  }
  return nullptr;
}

inline bool anyMatches(const std::vector<RequestSelector>& selectors, std::int32_t type,
                       std::int32_t occurrence) {
  for (const auto& selector : selectors) {
    if (selector.matches(type, occurrence)) return true;
  }
  return false;
}

// Fills options from the arguments after the program name. Returns an empty
// string, or the reason the command line is refused.
std::string parseOptions(const std::vector<std::string>& args, Options& options);

extern const char* const kUsage;

// The text of --help: what the server does, kUsage, and the exit statuses.
std::string helpText();

}  // namespace obsserver
