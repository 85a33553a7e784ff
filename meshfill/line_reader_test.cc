#include "meshfill/line_reader.h"

#include <gtest/gtest.h>
#include <sys/types.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/testing/test_support.h"

namespace meshfill {
namespace {

using Status = LineReader::Status;

struct Read {
  std::vector<std::string> lines;
  Status last;  // what the reader said after the last line
};

// The lines of text as a reader with the given block size and line limit hands them out.
Read readLines(std::string text, std::size_t blockSize,
               std::size_t maxLength = LineReader::kMaxLineLength) {
  std::FILE* file = fmemopen(text.data(), text.size(), "r");
  EXPECT_NE(file, nullptr);
  LineReader reader(file, blockSize, maxLength);
  Read read;
  const char* line = nullptr;
  std::size_t length = 0;
  while ((read.last = reader.next(line, length)) == Status::kLine) {
    EXPECT_EQ(line[length], '\0');
    read.lines.emplace_back(line, length);
  }
  EXPECT_EQ(reader.next(line, length), read.last) << "the reader does not start again";
  EXPECT_FALSE(reader.failed());
  std::fclose(file);
  return read;
}

TEST(LineReaderTest, SplitsAtLineBreaksWhateverTheBlockSize) {
  const std::string longLine(5000, '7');
  const std::string nul(1, '\0');
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  const Case kCases[] = {
      {"", {}},
      {"\n", {""}},
      {"\n\n3\n", {"", "", "3"}},
      {"1\n2\n", {"1", "2"}},
      {"1\n2", {"1", "2"}},
      {"1\r\n2\r\n", {"1\r", "2\r"}},
      {"1" + nul + "5\n" + nul + "\n", {"1" + nul + "5", nul}},
      {"a\n" + longLine + "\nb", {"a", longLine, "b"}},
      {longLine, {longLine}},
  };
  for (const Case& c : kCases) {
    for (const std::size_t blockSize : {1, 2, 3, 7, 4096, 1 << 20}) {
      SCOPED_TRACE(c.text.substr(0, 20) + " in blocks of " + std::to_string(blockSize));
      const Read read = readLines(c.text, blockSize);
      EXPECT_EQ(read.lines, c.lines);
      EXPECT_EQ(read.last, Status::kEnd);
    }
  }
}

// With a limit of 4 characters; the block sizes lie below, at and around the bound of the
// buffer (a line of 4, its line break and a NUL) and far above it.
TEST(LineReaderTest, StopsAtTheFirstLineOverTheLimitWhateverTheBlockSize) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
    Status last;
  };
  const Case kCases[] = {
      {"abcd\nx", {"abcd", "x"}, Status::kEnd},
      {"abcd", {"abcd"}, Status::kEnd},
      {"1\nabcd\n\n", {"1", "abcd", ""}, Status::kEnd},
      {"abcde\n1\n", {}, Status::kTooLong},
      {"abcde", {}, Status::kTooLong},
      {"1\n\nabc\r\nabcdefghij", {"1", "", "abc\r"}, Status::kTooLong},
      {"1\nabcd\r\n2\n", {"1"}, Status::kTooLong},  // the '\r' counts
      {"12" + std::string(3, '\0') + "\n", {}, Status::kTooLong},
  };
  for (const Case& c : kCases) {
    for (const std::size_t blockSize : {1, 2, 3, 4, 5, 6, 7, 4096}) {
      SCOPED_TRACE(c.text + " in blocks of " + std::to_string(blockSize));
      const Read read = readLines(c.text, blockSize, 4);
      EXPECT_EQ(read.lines, c.lines);
      EXPECT_EQ(read.last, c.last);
    }
  }
}

TEST(LineReaderTest, LineOfTheDefaultLimitIsReadAndOneCharacterMoreIsTooLong) {
  const std::string longest(LineReader::kMaxLineLength, '5');
  const Read read = readLines("1\n" + longest + "\n" + longest, 1 << 16);
  EXPECT_EQ(read.lines, (std::vector<std::string>{"1", longest, longest}));
  EXPECT_EQ(read.last, Status::kEnd);
  EXPECT_EQ(readLines(longest + "5\n1\n", 1 << 16).last, Status::kTooLong);
}

// An endless stream of digits without a line break, which counts what it hands out. It ends
// after 64 MiB so that a reader without a bound still finishes, if slowly.
class EndlessLine {
 public:
  EndlessLine() {
    file = fopencookie(this, "r",
                       cookie_io_functions_t{&EndlessLine::read, nullptr, nullptr, nullptr});
  }
  ~EndlessLine() {
    if (file != nullptr) std::fclose(file);
  }
  EndlessLine(const EndlessLine&) = delete;
  EndlessLine& operator=(const EndlessLine&) = delete;

  std::FILE* file = nullptr;
  std::size_t handedOut = 0;

 private:
  static ssize_t read(void* cookie, char* buffer, std::size_t size) {
    auto* const self = static_cast<EndlessLine*>(cookie);
    constexpr std::size_t kEnd = std::size_t{64} << 20;
    const std::size_t count = std::min(size, kEnd - self->handedOut);
    std::memset(buffer, '7', count);
    self->handedOut += count;
    return static_cast<ssize_t>(count);
  }
};

TEST(LineReaderTest, EndlessLineIsTooLongAfterAboutTheLimit) {
  EndlessLine stream;
  ASSERT_NE(stream.file, nullptr);
  LineReader reader(stream.file);
  const char* line = nullptr;
  std::size_t length = 0;
  EXPECT_EQ(reader.next(line, length), Status::kTooLong);
  // Past the limit itself, only what the stream's own buffering took ahead.
  EXPECT_GT(stream.handedOut, LineReader::kMaxLineLength);
  EXPECT_LE(stream.handedOut, LineReader::kMaxLineLength + 16 * 1024);
  EXPECT_EQ(reader.next(line, length), Status::kTooLong);
  EXPECT_LE(stream.handedOut, LineReader::kMaxLineLength + 16 * 1024) << "nothing more is read";
}

TEST(LineReaderTest, ReportsAReadError) {
  // A directory opens for reading but every read of it fails.
  const common::testing::TempDir directory;
  std::FILE* file = std::fopen(directory.path().c_str(), "r");
  ASSERT_NE(file, nullptr);
  LineReader reader(file);
  const char* line = nullptr;
  std::size_t length = 0;
  EXPECT_EQ(reader.next(line, length), Status::kEnd);
  EXPECT_TRUE(reader.failed());
  std::fclose(file);
}

}  // namespace
}  // namespace meshfill
