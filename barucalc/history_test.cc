/*
 * Checks the byte coding and the reader of the snow history on strings built in memory and files
 * in a temporary directory. Entries are coded into one string by bytesOf, written to disk and read
 * back by readEntries, which keeps one file open so that each entry starts where the one before it
 * ended. The failure tests cut or corrupt such a string, then look at the returned kind and at the
 * global errorMsg and errorCode.
 */
#include "barucalc/history.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/alloc.h"
#include "common/mod_errors.h"
#include "common/testing/test_support.h"

namespace barucalc {
namespace {

using common::testing::TempDir;

struct Entry {
  std::int32_t depth;
  std::vector<double> profile;
};

// Codes a depth with no profile behind it, which appendHistoryEntry cannot do for a positive
// depth. The string gets an explicit length because the bytes contain zeros: depth 2 is 02 00 00
// 00.
std::string depthOnly(std::int32_t depth) {
  unsigned char bytes[kHistoryDepthBytes];
  encodeInt32(depth, bytes);
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

std::string bytesOf(const std::vector<Entry>& entries) {
  std::string out;
  for (const Entry& e : entries) appendHistoryEntry(out, e.depth, e.profile);
  return out;
}

// Reads count entries; returns the first non-zero kind.
int readEntries(const std::string& path, int count, std::vector<Entry>& read,
                std::vector<std::int32_t>* stored = nullptr) {
  common::InputFile file;
  // A failed open returns the negated status, so errno 2 gives -2 and is not taken for the kind of
  // a failed read.
  if (int status = file.open(path)) return -status;
  read.clear();
  for (int i = 0; i < count; ++i) {
    Entry e;
    std::int32_t raw = 0;
    if (common::ErrorKind kind = readHistoryEntry(file, path, e.depth, e.profile, &raw))
      return kind;
    if (stored != nullptr) stored->push_back(raw);
    read.push_back(e);
  }
  return 0;
}

TEST(History, LittleEndianBytes) {
  const std::string bytes = bytesOf({{2, {250.5, 1.0, 300.0, 0.0}}, {-5, {}}, {0, {}}});
  const unsigned char expected[] = {
      0x02, 0x00, 0x00, 0x00,                          // depth 2
      0x00, 0x00, 0x00, 0x00, 0x00, 0x50, 0x6F, 0x40,  // 250.5
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F,  // 1.0
      0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x72, 0x40,  // 300.0
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 0.0
      0xFB, 0xFF, 0xFF, 0xFF,                          // depth -5, no cells
      0x00, 0x00, 0x00, 0x00,                          // depth 0
  };
  EXPECT_EQ(bytes, std::string(reinterpret_cast<const char*>(expected), sizeof expected));

  // -0.0 compares equal to 0.0, so the sign bit is checked directly; little-endian order puts it
  // in the last byte.
  unsigned char raw[8];
  encodeDouble(-0.0, raw);
  EXPECT_EQ(raw[7], 0x80);
  EXPECT_TRUE(std::signbit(decodeDouble(raw)));
  encodeInt32(std::numeric_limits<std::int32_t>::min(), raw);
  EXPECT_EQ(decodeInt32(raw), std::numeric_limits<std::int32_t>::min());
}

TEST(History, ReadsEntriesBackAndIgnoresTheRest) {
  TempDir dir;
  const std::string path = dir.file("history");
  common::testing::writeFile(
      path, bytesOf({{2, {250.5, 1.0, 300.0, 0.0}}, {-5, {}}, {1, {90, 1}}}) + "trailing bytes");
  std::vector<Entry> read;
  std::vector<std::int32_t> stored;
  ASSERT_EQ(readEntries(path, 3, read, &stored), 0);
  EXPECT_EQ(stored, (std::vector<std::int32_t>{2, -5, 1}));
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[0].depth, 2);
  EXPECT_EQ(read[0].profile, (std::vector<double>{250.5, 1.0, 300.0, 0.0}));
  EXPECT_EQ(read[1].depth, 0);  // an old negative depth means no snow
  EXPECT_TRUE(read[1].profile.empty());
  EXPECT_EQ(read[2].profile, (std::vector<double>{90, 1}));
}

TEST(History, EveryTruncationIsAReadErrorNamingThePath) {
  TempDir dir;
  const std::string path = dir.file("history");
  const std::string full = bytesOf({{3, {1, 0, 2, 0, 3, 1}}, {0, {}}, {1, {4, 1}}});
  // The full string has 76 bytes (52 + 4 + 20). Cuts at 52 and 56 fall exactly between entries and
  // must fail too, because the next depth is missing.
  for (std::size_t length = 0; length < full.size(); ++length) {
    SCOPED_TRACE(length);
    common::testing::writeFile(path, full.substr(0, length));
    std::vector<Entry> read;
    EXPECT_EQ(readEntries(path, 3, read), common::kFileReadError);
    EXPECT_EQ(common::errorMsg, path);
  }
}

TEST(History, DepthBeyondTheFileFailsBeforeAllocating) {
  TempDir dir;
  const std::string path = dir.file("history");
  // If the profile were allocated, the armed failure would make this kind 1.
  common::failingAllocationForTest() = "snowDepthData_old";
  // The largest depth asks for 2147483647 x 16 bytes, about 34 GB, with 8 bytes left in the file.
  // The other entry needs 48 profile bytes and finds 32.
  struct Case {
    const char* name;
    std::string bytes;
  } const kCases[] = {
      {"largest depth", depthOnly(std::numeric_limits<std::int32_t>::max()) + "abcdefgh"},
      {"one cell short", bytesOf({{3, {1, 0, 2, 0, 3, 0}}}).substr(0, 4 + 32)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    common::testing::writeFile(path, c.bytes);
    std::vector<Entry> read;
    EXPECT_EQ(readEntries(path, 1, read), common::kFileReadError);
    EXPECT_EQ(common::errorCode, common::kCorrupt);
  }
  // An entry that fits does reach the allocation, which shows that the armed failure works and
  // that the cases above stopped before it.
  common::testing::writeFile(path, bytesOf({{1, {4, 1}}}));
  std::vector<Entry> read;
  EXPECT_EQ(readEntries(path, 1, read), common::kMemoryError);
  EXPECT_EQ(common::errorMsg, "snowDepthData_old");
  common::failingAllocationForTest() = "";
}

}  // namespace
}  // namespace barucalc
