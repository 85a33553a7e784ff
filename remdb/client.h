// The lower layer of the client: the three exchanges with the server, the
// block reader, the decoding of numeric text fields, the rescaling of values
// and the log. The loader needs only remdb.h; the operations and the tests use
// these.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "remdb/protocol.h"

namespace remdb {

// The longest declaration text the client accepts (1000 words); a longer
// announced block is refused instead of allocated.
inline constexpr std::int32_t kMaxDeclarationText = 10000;

// Every exchange fails at once with kSocketFailed on a broken connection, and
// marks the connection broken when the socket fails, times out or the stream
// ends, or when the answer is no number or a negative code (the stream is then
// out of step with the protocol).

// Sends the server type (kStartWork or kEndWork) and returns the
// server's code (0 accepted) or kSocketFailed.
std::int32_t SendTypeServer(std::int32_t type);

// Sends a request type and returns 0 when the server echoes it, kWrongType
// when it answers another number, kSocketFailed otherwise.
std::int32_t SendTypeRequest(std::int32_t type);

// Sends the request text and reads exactly limit characters (at most
// kLongestMessage) of answer into answer. Returns the return code the answer
// begins with ("%3d"), or kSocketFailed.
std::int32_t SendRequest(std::string_view request, std::string& answer, std::int32_t limit);

// Reads the answer header's second number, the block length ("%3d %8d").
// Returns false when it is missing.
bool answerLength(std::string_view answer, std::int32_t& length);

// Reads exactly block.size() bytes. Returns 0 or kSocketFailed (also when the
// server closes the connection before the block is complete, when a piece
// does not come within the timeout, and when the whole block is not there
// within the timeout plus its length at remotdb.minBytesPerSecond).
std::int32_t ReadFileSock(std::span<char> block);

// One numeric text field as atoi reads it: white space, an optional sign,
// digits up to the first other character; no digits give 0. Values beyond the
// 32-bit range are clamped to it.
std::int32_t decodeField(std::string_view field);

// Decode length / 10 fields of text starting at offset into words or values.
// Stops at the end of the output and at the end of text.
void SelectDef(std::string_view text, std::int32_t length, std::int32_t offset,
               std::span<std::int32_t> words);
void SelectPole(std::string_view text, std::int32_t length, std::int32_t offset,
                std::span<float> values);

// Divides the values by 10^word 31 when word 28 is 5. The count the
// declaration gives (word 17 x word 36, or x word 18 when word 36 is 0) is
// limited to the values passed: only values actually received are rescaled.
// A negative word 36 or a word 31 outside 0..9 leaves the values unchanged.
void ChangeAccuracy(std::span<const std::int32_t> declaration, std::span<float> values);

// Appends the formatted text to "errmess.txt" in the working directory.
// Returns 0, or kLogFailed when the file cannot be opened or written.
int errmess(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Logs the message of a status code with the routine's name; nothing for
// codes without a message.
void PrintErrorClient(std::string_view routine, std::int32_t code);

// The log of failures: PrintErrorClient when the print level is above 2.
void reportFailure(std::string_view routine, std::int32_t status);

}  // namespace remdb
