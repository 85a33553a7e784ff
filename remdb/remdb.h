// Client of the remote observation database server: the connection block the
// loader shares with the client, and the operations the loader calls.
//
// Every operation reports through its status argument: 0 for success, the
// server's positive return code when it refused a request, or one of the
// client's own codes (ClientStatus, remdb/protocol.h). Nothing here ends the process or retries.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "remdb/protocol.h"  // ClientStatus: the codes every operation reports

namespace remdb {

// The client's own text for a status (a ClientStatus, or the server's
// 1 to 59: "the request is not correct"), in the words of its log; empty for 0 and
// for codes it has no text for.
std::string_view clientStatusText(std::int32_t status);

inline constexpr int kDeclarationWords = 60;  // words of a declaration the loader keeps

// The connection block, one per process.
struct ConnectionBlock {
  std::int32_t socket = -1;
  std::int32_t printLevel = 0;  // what the client logs to "errmess.txt"; 0 = nothing
  // Port of the server; 0 looks up the TCP service "servKVT" instead.
  std::int32_t port = 0;
  // Set after a timeout or a broken stream: the connection is out of step, and
  // every later operation fails at once with kSocketFailed.
  bool broken = false;
  // Longest wait in milliseconds for the connect, for any socket read or write,
  // and for each next piece of a block. Its expiry fails the connect with
  // kConnectFailed, and anything else with kSocketFailed, which breaks the
  // connection.
  std::int32_t timeoutMs = 30000;
  // The slowest pace a block may arrive at: a block of n bytes must be complete
  // within timeoutMs + n / minBytesPerSecond seconds, however steadily it
  // trickles in. 0 or less: no such bound.
  std::int32_t minBytesPerSecond = 4096;
  // No wait on the socket (the connect included) lasts past this moment: the
  // caller's budget for all its work with the server. None by default.
  std::chrono::steady_clock::time_point budgetEnd = std::chrono::steady_clock::time_point::max();
};
extern ConnectionBlock remotdb;

// False when the connection is broken, or when the stream is out of step:
// bytes nobody asked for wait on the socket (they would be taken as the
// answer to the next request), or the server has closed it. The connection is
// then marked broken. Sends nothing; call it between operations.
bool connectionInStep();

// Closes the socket of the connection, so that a new OpenRemHost starts from
// nothing and the server sees this one end.
void dropConnection();

// host: the 15-character blank-padded host text; the name is taken up to its first blank.
void OpenRemHost(std::string_view host, std::int32_t& status);
void CloseRemHost(std::string_view host, std::int32_t& status);

// name: 4 x numbDB characters.
void OpenRemDB(std::int32_t code, std::string_view name, std::int32_t numbDB, std::int32_t& status);

// Declaration of a file: one word per 10-character field, at most
// declaration.size() words kept; words not received are set to 0.
void GetcRemDB(std::string_view name, std::int32_t code, std::string_view file,
               std::span<std::int32_t> declaration, std::int32_t& status);
void GetqRemDB(std::string_view name, std::int32_t code, std::string_view file,
               std::span<std::int32_t> declaration, std::int32_t& status);

// Contents of a file for one moment. values receives the values of the block
// (word 17 x word 18, respectively word 17 x word 36, of the block's own
// declaration), rescaled; a block announcing more values than values.size()
// is refused with kBadLength. received (when given) is set to the number of
// values stored.
void RdfcRemDB(std::string_view name, std::int32_t code, std::int32_t date, std::string_view file,
               std::int32_t hour, std::span<float> values, std::int32_t& status,
               std::int32_t* received = nullptr);
void RdfqrRemDB(std::string_view name, std::int32_t code, std::string_view file, std::int32_t p1,
                std::int32_t p2, std::int32_t p3, std::int32_t p4, std::int32_t p5,
                std::span<float> values, std::int32_t& status, std::int32_t* received = nullptr);

// Where a file read puts its values when the caller cannot know their number
// before the block: called once, after the block has arrived and agrees with
// its own declaration, with the number of values it carries. Returns room for
// at least that many, or fewer when there is no memory (the read then fails
// with kNoMemory).
using ValuesRoom = std::function<std::span<float>(std::size_t count)>;

// The same reads, with the room for the values obtained from room once the
// block is known: memory follows what the server sent, not what it claimed.
// A block announcing more than maxValues values is refused with kBadLength.
void RdfcRemDB(std::string_view name, std::int32_t code, std::int32_t date, std::string_view file,
               std::int32_t hour, std::int64_t maxValues, const ValuesRoom& room,
               std::int32_t& status);
void RdfqrRemDB(std::string_view name, std::int32_t code, std::string_view file, std::int32_t p1,
                std::int32_t p2, std::int32_t p3, std::int32_t p4, std::int32_t p5,
                std::int64_t maxValues, const ValuesRoom& room, std::int32_t& status);

}  // namespace remdb
