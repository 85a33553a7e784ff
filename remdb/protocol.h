// The wire protocol between the observation database server and its client,
// shared by the client (remdb/), the loader that reads declarations
// (db2baru/) and the substitute server (tools/obsserver/).
//
// A connection carries plain text over TCP:
//
//   client                         server
//   server type (kStartWork)   ->
//                              <-  "%3d" return code
//   request type T             ->
//                              <-  T echoed ("%d")
//   request text for T         ->
//                              <-  answer header "%3d %8d": return code, block length
//                              <-  the block (declaration or file block)
//   ... further request types and requests ...
//   server type (kEndWork)     ->
//                              <-  "%3d" return code
//
// A declaration block is a run of kFieldWidth-character integer words. A file
// block is "%8d" LenDef, a declaration of LenDef characters, "%8d" LenPole,
// then LenPole characters of values, kFieldWidth characters each, record after
// record.
//
// Header-only, so the substitute server needs none of the client's code.
#pragma once

#include <cstdint>

namespace remdb {

// ---- server types: the first and the last message of a connection ----
inline constexpr std::int32_t kEndWork = 0;
inline constexpr std::int32_t kStartWork = 1;

// ---- request types ----
enum RequestType : std::int32_t {
  kOpenDatabase = 1,
  kDeclarationByDate = 2,   // file declaration, calendar-date form
  kDeclarationByField = 3,  // file declaration, field form
  kFileByDate = 4,          // a file for one term: date YYYYMMDD and hour
  kFileByField = 7,         // a file for one term: P1..P5
};

// ---- request texts ----
// Requests and short answers fit a 128-byte buffer at either end.
inline constexpr std::int32_t kLongestMessage = 127;
inline constexpr std::int32_t kDatabaseNameWidth = 4;  // a database name, blank-padded
inline constexpr std::int32_t kFileNameWidth = 8;      // a file name, blank-padded
// An open-database request "%2d %d %s" begins with the length of its names
// (kDatabaseNameWidth x their number) plus this.
inline constexpr std::int32_t kOpenSizeBeyondNames = 8;

// ---- answers and blocks ----
inline constexpr std::int32_t kServerCodeWidth = 3;      // "%3d" return code
inline constexpr std::int32_t kLengthWidth = 8;          // block length; LenDef and LenPole
inline constexpr std::int32_t kAnswerHeaderLength = 12;  // "%3d %8d"
static_assert(kAnswerHeaderLength == kServerCodeWidth + 1 + kLengthWidth);
inline constexpr std::int32_t kFieldWidth = 10;  // one declaration word or value
// The longest block an answer header can announce ("%8d").
inline constexpr std::int64_t kMaxBlockLength = 99999999;

// ---- declaration words (1-based, as the server numbers them) ----
inline constexpr int kWordFields = 17;              // fields per record
inline constexpr int kWordRecords = 18;             // records, calendar-date form
inline constexpr int kWordValueKind = 28;           // kScaledIntegers: values carry decimals
inline constexpr int kWordDecimals = 31;            // decimal places of scaled integers
inline constexpr int kWordFieldRecords = 36;        // records, field form
inline constexpr std::int32_t kScaledIntegers = 5;  // word 28: values are 10^word 31 too large
// Word 31 lies in 0..kMostDecimals: 10^10 does not fit a 32-bit divisor.
inline constexpr std::int32_t kMostDecimals = 9;

// ---- return codes ----
// The server's: 0 accepts; 1 to 99 refuse (1 to 59 "the request is not
// correct", 60 to 99 without a text of the client's).
inline constexpr std::int32_t kAccepted = 0;
inline constexpr std::int32_t kLastIncorrectRequest = 59;
inline constexpr std::int32_t kLastServerCode = 99;

// The client's own status codes, above the server's.
enum ClientStatus : std::int32_t {
  kConnectFailed = 100,
  kLogFailed = 101,  // "errmess.txt" could not be opened or written
  kNoMemory = 102,
  kNoSizeMode = 103,    // not returned by this client; its log keeps the text
  kWrongType = 104,     // the server answered a request type with another type
  kBadLength = 105,     // a received block contradicts its declaration or the caller's array
  kSocketFailed = 110,  // a socket read or write failed, timed out or the stream broke
  kLostData = 111,      // not returned by this client; its log keeps the text
  kNoService = 1000,
  kNoHost = 1001,
  kNoProtocol = 1002,  // no longer returned: without a protocols database TCP's own number serves
  kNoSocket = 1003,
  kNoKeepAlive = 1004,     // not returned by this client; its log keeps the text
  kNoReuseAddress = 1005,  // not returned by this client; its log keeps the text
};

}  // namespace remdb
