// The five database operations. Each is a request-type exchange and a request
// exchange, and the reads of a declaration or a file continue with a block of
// the length the answer header announces.
//
// Nothing the server announces is trusted: a block length outside what the
// caller can receive is refused before anything is allocated, and the two
// lengths inside a file block must lie within it.
#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "common/large_block.h"
#include "remdb/client.h"
#include "remdb/remdb.h"

namespace remdb {
namespace {

constexpr std::size_t kRequestBuffer = kLongestMessage + 1;

// The first length characters of text, blank-padded when text is shorter.
std::string fixedText(std::string_view text, std::size_t length) {
  std::string out(text.substr(0, std::min(text.size(), length)));
  out.resize(length, ' ');
  return out;
}

// Formats a request; false when it would not fit the kLongestMessage
// characters of the request buffer.
bool formatRequest(std::string& request, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
bool formatRequest(std::string& request, const char* format, ...) {
  char buffer[kRequestBuffer];
  std::va_list args;
  va_start(args, format);
  const int size = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (size < 0 || static_cast<std::size_t>(size) >= sizeof buffer) return false;
  request.assign(buffer, static_cast<std::size_t>(size));
  return true;
}

// The block is read into whole before it is used, so it is not cleared first:
// clearing megabytes of values costs as much as decoding them. A block of
// megabytes goes on huge pages: the kernel's copy would otherwise fault in
// every 4 KiB of it afresh for each term.
bool allocateBlock(common::Buffer& block, std::int32_t length) {
  block = common::allocateBuffer(static_cast<std::size_t>(length) + 1);
  return block != nullptr;
}

// An announced length that is refused leaves its block unread on the stream,
// so the connection is out of step.
std::int32_t refuseAnnouncedLength() {
  remotdb.broken = true;
  return kBadLength;
}

// The request exchange of a read, up to the block: the block's length in length.
std::int32_t requestBlock(RequestType type, std::string_view request, std::int64_t maxLength,
                          common::Buffer& block, std::int32_t& length) {
  std::int32_t status = SendTypeRequest(type);
  if (status != 0) return status;
  std::string answer;
  status = SendRequest(request, answer, kAnswerHeaderLength);
  if (status != 0) return status;
  if (!answerLength(answer, length) || length < 0 || length > maxLength) {
    return refuseAnnouncedLength();
  }
  if (!allocateBlock(block, length)) return kNoMemory;
  return ReadFileSock(std::span<char>(block.get(), static_cast<std::size_t>(length)));
}

std::int32_t readDeclaration(RequestType type, std::string_view request,
                             std::span<std::int32_t> declaration) {
  common::Buffer block;
  std::int32_t length = 0;
  const std::int32_t status = requestBlock(type, request, kMaxDeclarationText, block, length);
  if (status != 0) return status;
  std::fill(declaration.begin(), declaration.end(), 0);
  SelectDef(std::string_view(block.get(), static_cast<std::size_t>(length)), length, 0,
            declaration);
  return 0;
}

// Reads a file block, checks it against its own declaration and maxValues,
// and stores its values rescaled in the room obtained for them. recordWord is
// the declaration word that counts the records (kWordRecords or
// kWordFieldRecords).
std::int32_t readFileBlock(RequestType type, std::string_view request, int recordWord,
                           std::int64_t maxValues, const ValuesRoom& room, std::int32_t& count) {
  constexpr std::int64_t kLengths = 2 * kLengthWidth;
  // Beyond what a header can announce the caller's limit no longer matters
  // (and would overflow).
  maxValues = std::clamp<std::int64_t>(maxValues, 0, kMaxBlockLength);
  const std::int64_t maxLength =
      kLengths + kMaxDeclarationText + kFieldWidth * maxValues + kFieldWidth - 1;
  common::Buffer buffer;
  std::int32_t length = 0;
  const std::int32_t status = requestBlock(type, request, maxLength, buffer, length);
  if (status != 0) return status;

  const std::string_view block(buffer.get(), static_cast<std::size_t>(length));
  if (length < kLengths) return kBadLength;
  const std::int32_t lenDef = decodeField(block.substr(0, kLengthWidth));
  if (lenDef < 0 || lenDef > length - kLengths) return kBadLength;
  std::array<std::int32_t, kDeclarationWords> declaration{};
  SelectDef(block, lenDef, kLengthWidth, declaration);
  const auto word = [&](int number) { return static_cast<std::int64_t>(declaration[number - 1]); };

  const std::int32_t valuesAt = kLengthWidth + lenDef;
  const std::int32_t lenPole =
      decodeField(block.substr(static_cast<std::size_t>(valuesAt), kLengthWidth));
  if (lenPole < 0 || lenPole > length - kLengths - lenDef) return kBadLength;
  const std::int64_t fields = lenPole / kFieldWidth;
  if (fields != word(kWordFields) * word(recordWord)) return kBadLength;
  if (fields > maxValues) return kBadLength;
  const std::int64_t decimals = word(kWordDecimals);
  if (word(kWordValueKind) == kScaledIntegers && (decimals < 0 || decimals > kMostDecimals)) {
    return kBadLength;
  }

  const std::span<float> values = room(static_cast<std::size_t>(fields));
  if (values.size() < static_cast<std::size_t>(fields)) return kNoMemory;
  const std::span<float> received = values.first(static_cast<std::size_t>(fields));
  SelectPole(block, lenPole, valuesAt + kLengthWidth, received);
  ChangeAccuracy(declaration, received);
  count = static_cast<std::int32_t>(fields);
  return 0;
}

// The caller's array as the room for a block's values; count receives their number.
ValuesRoom callersArray(std::span<float> values, std::size_t& count) {
  return [values, &count](std::size_t n) {
    count = n;
    return values.first(std::min(n, values.size()));
  };
}

void getDeclaration(RequestType type, const char* routine, std::string_view name, std::int32_t code,
                    std::string_view file, std::span<std::int32_t> declaration,
                    std::int32_t& status) {
  const int level = remotdb.printLevel;
  const std::string nameDB = fixedText(name, kDatabaseNameWidth);
  const std::string nameFile = fixedText(file, kFileNameWidth);
  if (level > 1) {
    errmess("%s: NameDB=%s CodeFile=%d NameFile=%s\n", routine, nameDB.c_str(), code,
            nameFile.c_str());
  }
  std::string request;
  formatRequest(request, "%s %d %s", nameDB.c_str(), code, nameFile.c_str());  // always fits
  status = readDeclaration(type, request, declaration);
  reportFailure(routine, status);
  if (status != 0) return;
  if (level == 1) {
    errmess("Read declare in DB %s CodeFile=%d NameFile=%s return=%d\n", nameDB.c_str(), code,
            nameFile.c_str(), status);
  }
  if (level > 1) errmess("%s: return=%d\n", routine, status);
}

}  // namespace

void OpenRemDB(std::int32_t code, std::string_view name, std::int32_t numbDB,
               std::int32_t& status) {
  const int level = remotdb.printLevel;
  const std::int64_t lenDB = std::int64_t{kDatabaseNameWidth} * numbDB;
  std::string request;
  // A name that cannot be held, or a request longer than its buffer, is the
  // memory failure of the name's allocation.
  if (lenDB < 0 || lenDB >= static_cast<std::int64_t>(kRequestBuffer)) {
    status = kNoMemory;
    reportFailure("OpenRemDB", status);
    return;
  }
  const std::string nameDB = fixedText(name, static_cast<std::size_t>(lenDB));
  if (!formatRequest(request, "%2d %d %s", static_cast<int>(lenDB + kOpenSizeBeyondNames), code,
                     nameDB.c_str())) {
    status = kNoMemory;
    reportFailure("OpenRemDB", status);
    return;
  }
  if (level > 1) {
    errmess("OpenRemDB: NameDB=%s NumbDB=%d CodeFile=%d\n", nameDB.c_str(), numbDB, code);
  }
  status = SendTypeRequest(kOpenDatabase);
  if (status != 0) {
    reportFailure("OpenRemDB", status);
    return;
  }
  std::string answer;
  status = SendRequest(request, answer, kAnswerHeaderLength);
  reportFailure("OpenRemDB", status);
  if (level > 0)
    errmess("Open Data Base %s code file %d code - %d\n", nameDB.c_str(), code, status);
}

void GetcRemDB(std::string_view name, std::int32_t code, std::string_view file,
               std::span<std::int32_t> declaration, std::int32_t& status) {
  getDeclaration(kDeclarationByDate, "GetcRemDB", name, code, file, declaration, status);
}

void GetqRemDB(std::string_view name, std::int32_t code, std::string_view file,
               std::span<std::int32_t> declaration, std::int32_t& status) {
  getDeclaration(kDeclarationByField, "GetqRemDB", name, code, file, declaration, status);
}

void RdfcRemDB(std::string_view name, std::int32_t code, std::int32_t date, std::string_view file,
               std::int32_t hour, std::int64_t maxValues, const ValuesRoom& room,
               std::int32_t& status) {
  const int level = remotdb.printLevel;
  const std::string nameDB = fixedText(name, kDatabaseNameWidth);
  const std::string nameFile = fixedText(file, kFileNameWidth);
  if (level > 1) {
    errmess("RdfcRemDB: NameDB=%s CodeFile=%d Date=%d NameFile=%s Hour=%d\n", nameDB.c_str(), code,
            date, nameFile.c_str(), hour);
  }
  std::string request;
  formatRequest(request, "%s %d %s %d %d", nameDB.c_str(), code, nameFile.c_str(), date, hour);
  std::int32_t count = 0;
  status = readFileBlock(kFileByDate, request, kWordRecords, maxValues, room, count);
  reportFailure("RdfcRemDB", status);
  if (status != 0) return;
  if (level == 1) {
    errmess("Read file in NameDB=%s CodeFile=%d Date=%d NameFile=%s Hour=%d return=%d\n",
            nameDB.c_str(), code, date, nameFile.c_str(), hour, status);
  }
  if (level > 1) errmess("RdfcRemDB: return=%d\n", status);
}

void RdfqrRemDB(std::string_view name, std::int32_t code, std::string_view file, std::int32_t p1,
                std::int32_t p2, std::int32_t p3, std::int32_t p4, std::int32_t p5,
                std::int64_t maxValues, const ValuesRoom& room, std::int32_t& status) {
  const int level = remotdb.printLevel;
  const std::string nameDB = fixedText(name, kDatabaseNameWidth);
  const std::string nameFile = fixedText(file, kFileNameWidth);
  if (level > 1) {
    errmess("RdfqrRemDB: NameDB=%s CodeFile=%d NameFile=%s P1=%d P2=%d P3=%d P4=%d P5=%d\n",
            nameDB.c_str(), code, nameFile.c_str(), p1, p2, p3, p4, p5);
  }
  std::string request;
  formatRequest(request, "%s %d %s %d %d %d %d %d", nameDB.c_str(), code, nameFile.c_str(), p1, p2,
                p3, p4, p5);
  std::int32_t count = 0;
  status = readFileBlock(kFileByField, request, kWordFieldRecords, maxValues, room, count);
  reportFailure("RdfqrRemDB", status);
  if (status != 0) return;
  if (level == 1) {
    errmess(
        "Read file in NameDB=%s CodeFile=%d NameFile=%s P1=%d P2=%d P3=%d P4=%d P5=%d return=%d\n",
        nameDB.c_str(), code, nameFile.c_str(), p1, p2, p3, p4, p5, status);
  }
  if (level > 1) errmess("RdfqrRemDB: return=%d\n", status);
}

void RdfcRemDB(std::string_view name, std::int32_t code, std::int32_t date, std::string_view file,
               std::int32_t hour, std::span<float> values, std::int32_t& status,
               std::int32_t* received) {
  std::size_t count = 0;
  RdfcRemDB(name, code, date, file, hour, static_cast<std::int64_t>(values.size()),
            callersArray(values, count), status);
  if (received != nullptr) *received = status == 0 ? static_cast<std::int32_t>(count) : 0;
}

void RdfqrRemDB(std::string_view name, std::int32_t code, std::string_view file, std::int32_t p1,
                std::int32_t p2, std::int32_t p3, std::int32_t p4, std::int32_t p5,
                std::span<float> values, std::int32_t& status, std::int32_t* received) {
  std::size_t count = 0;
  RdfqrRemDB(name, code, file, p1, p2, p3, p4, p5, static_cast<std::int64_t>(values.size()),
             callersArray(values, count), status);
  if (received != nullptr) *received = status == 0 ? static_cast<std::int32_t>(count) : 0;
}

}  // namespace remdb
