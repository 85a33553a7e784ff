/*
 * Checks that the line and number readers give the same output however the input is cut into
 * blocks, and that once they stop they keep reporting the same status. Most texts are put behind a
 * FILE* with fmemopen, drained by a helper into plain values, and compared with tables of expected
 * results. The helpers call the reader once more after its final status, so the tables cover that
 * rule too. A generated stream and a directory stand in for input that is endless or cannot be
 * read. A text must outlive its stream, and the stream must stay open until the last call on the
 * reader.
 */
#include "meshfill/line_reader.h"

#include <gtest/gtest.h>
#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "common/testing/test_support.h"

namespace meshfill {
namespace {

using Status = LineReader::Status;

struct Read {
  // Copies, because the text the reader hands out is valid only until its next call.
  std::vector<std::string> lines;
  Status last;  // what the reader said after the last line
};

// The lines of text as a reader with the given block size and line limit hands them out, each
// run of lines split at its line breaks.
Read readLines(std::string text, std::size_t blockSize,
               std::size_t maxLength = LineReader::kMaxLineLength) {
  // The text is taken by value because fmemopen wants a writable pointer and reads from that
  // memory until the stream is closed. Passing the size, not relying on a terminator, lets texts
  // with NULs inside come through whole.
  std::FILE* file = fmemopen(text.data(), text.size(), "r");
  EXPECT_NE(file, nullptr);
  LineReader reader(file, blockSize, maxLength);
  Read read;
  const char* lines = nullptr;
  std::size_t length = 0;
  while ((read.last = reader.next(lines, length)) == Status::kLines) {
    EXPECT_EQ(lines[length], '\0');
    const std::string run(lines, length);
    // A run with n line breaks holds n + 1 lines, so the part after the last break is pushed even
    // when it is empty. "1\n\nabc" gives "1", "" and "abc", and an empty run gives one empty line.
    // On the last round find returns npos, and substr cuts the oversized count at the end of the
    // run.
    for (std::size_t from = 0;;) {
      const std::size_t lineBreak = run.find('\n', from);
      read.lines.push_back(run.substr(from, lineBreak - from));
      if (lineBreak == std::string::npos) break;
      from = lineBreak + 1;
    }
  }
  EXPECT_EQ(reader.next(lines, length), read.last) << "the reader does not start again";
  EXPECT_FALSE(reader.failed());
  std::fclose(file);
  return read;
}

TEST(LineReaderTest, SplitsAtLineBreaksWhateverTheBlockSize) {
  const std::string longLine(5000, '7');
  // Built by count, since a literal converted to std::string would stop at the NUL.
  const std::string nul(1, '\0');
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  // The reader drops only '\n', so a '\r' stays in the expected lines. A final line break opens no
  // further line: "1\n2\n" and "1\n2" both give two.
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
    // The small blocks make the 5000-character line outgrow the buffer, which then doubles: from 2
    // bytes at block size 1 up to 8192. The largest block takes in each whole text with one read.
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
  // With blocks of 4, "abcd\nx" fills the 5-byte buffer without a break. The buffer grows to its
  // bound of 6 and one more character is read: here the '\n', so "abcd" goes out, but for "abcde"
  // a fifth character, so the line is too long. Lines before the long one are still handed out,
  // those after it are not.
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
      // A limit of 4 also bounds each search for a break to 5 characters, so even a block of 4096
      // hands "1\n\nabc\r\n" out in two runs: "1\n" first, then "abc\r".
      const Read read = readLines(c.text, blockSize, 4);
      EXPECT_EQ(read.lines, c.lines);
      EXPECT_EQ(read.last, c.last);
    }
  }
}

TEST(LineReaderTest, LineOfTheDefaultLimitIsReadAndOneCharacterMoreIsTooLong) {
  const std::string longest(LineReader::kMaxLineLength, '5');
  // The buffer starts at 65537 bytes, one short of the longest line with its break and NUL, so
  // this passes only if it can grow by that last byte. The second long line ends at the end of the
  // file instead of at a break.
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
    // The stream gets this object as its cookie, so the object must stay at its address while the
    // stream is open. There is no seek function; LineReader counts offsets from 0 when ftello
    // fails.
    file = fopencookie(this, "r",
                       cookie_io_functions_t{&EndlessLine::read, nullptr, nullptr, nullptr});
  }
  ~EndlessLine() {
    if (file != nullptr) std::fclose(file);
  }
  // A copy would close the same stream a second time, and the stream's cookie would still point to
  // the first object.
  EndlessLine(const EndlessLine&) = delete;
  EndlessLine& operator=(const EndlessLine&) = delete;

  std::FILE* file = nullptr;
  std::size_t handedOut = 0;

 private:
  static ssize_t read(void* cookie, char* buffer, std::size_t size) {
    auto* const self = static_cast<EndlessLine*>(cookie);
    constexpr std::size_t kEnd = std::size_t{64} << 20;
    // Once 64 MiB are handed out the count is 0, which stdio takes as the end of the file.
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
  const char* lines = nullptr;
  std::size_t length = 0;
  // The first block brings 65536 characters, exactly the limit, which is not yet too long. The
  // buffer then grows by one byte, and the character read into it decides.
  EXPECT_EQ(reader.next(lines, length), Status::kTooLong);
  // Past the limit itself, only what the stream's own buffering took ahead.
  EXPECT_GT(stream.handedOut, LineReader::kMaxLineLength);
  EXPECT_LE(stream.handedOut, LineReader::kMaxLineLength + 16 * 1024);
  EXPECT_EQ(reader.next(lines, length), Status::kTooLong);
  EXPECT_LE(stream.handedOut, LineReader::kMaxLineLength + 16 * 1024) << "nothing more is read";
}

TEST(LineReaderTest, ReportsAReadError) {
  // A directory opens for reading but every read of it fails.
  const common::testing::TempDir directory;
  std::FILE* file = std::fopen(directory.path().c_str(), "r");
  ASSERT_NE(file, nullptr);
  LineReader reader(file);
  const char* lines = nullptr;
  std::size_t length = 0;
  // The failed read leaves no data, so the status is the same kEnd as at a real end of file; only
  // failed() tells the two apart.
  EXPECT_EQ(reader.next(lines, length), Status::kEnd);
  EXPECT_TRUE(reader.failed());
  EXPECT_EQ(reader.error(), EISDIR);
  std::fclose(file);
}

using NumberStatus = NumberReader::Status;

// What a NumberReader makes of a text: the numbers up to the first status that is no number,
// that status, and where it stopped.
struct Numbers {
  std::vector<double> values;
  NumberStatus last;
  std::size_t line = 0;  // lineNumber() after last
  std::string token;     // token() after last
};

Numbers readNumbers(std::string text, std::size_t blockSize) {
  std::FILE* file = fmemopen(text.data(), text.size(), "r");
  EXPECT_NE(file, nullptr);
  NumberReader reader(file, blockSize);
  Numbers read;
  double value = 0.0;
  while ((read.last = reader.next(value)) == NumberStatus::kNumber) read.values.push_back(value);
  // Line and token are taken before the extra call below, since the token is a view that the next
  // call may invalidate.
  read.line = reader.lineNumber();
  read.token = reader.token();
  EXPECT_EQ(reader.next(value), read.last) << "the reader does not go on";
  EXPECT_EQ(reader.lineNumber(), read.line);
  std::fclose(file);
  return read;
}

// Numbers are tokens between white space, whatever the lines: each layout of 1 2 3 reads alike,
// and anything that is not a number as a whole stops the reading at its line.
TEST(NumberReaderTest, ReadsTokensBetweenWhiteSpaceWhateverTheBlockSize) {
  const std::string nul(1, '\0');
  struct Case {
    const char* name;
    std::string text;
    std::vector<double> values;
    NumberStatus last;
    std::size_t line;  // checked unless last is kEnd
    std::string token;
  };
  const std::vector<double> kOneTwoThree = {1, 2, 3};
  const Case kCases[] = {
      {"one a line", "1\n2\n3\n", kOneTwoThree, NumberStatus::kEnd, 0, ""},
      {"three on a line", "1 2 3\n", kOneTwoThree, NumberStatus::kEnd, 0, ""},
      {"mixed, no last line break", "1\n2 3", kOneTwoThree, NumberStatus::kEnd, 0, ""},
      {"tabs and runs of blanks", "1\t2  \t 3", kOneTwoThree, NumberStatus::kEnd, 0, ""},
      {"CR LF", "1\r\n2\r\n3\r\n", kOneTwoThree, NumberStatus::kEnd, 0, ""},
      {"blank lines, leading and trailing blanks", "\n  1 \n\n \t\n2 \r\n 3\n\n  \n", kOneTwoThree,
       NumberStatus::kEnd, 0, ""},
      {"VT and FF", "\v1\f2\v\f3", kOneTwoThree, NumberStatus::kEnd, 0, ""},
      {"empty", "", {}, NumberStatus::kEnd, 0, ""},
      {"white space only", " \n\t\r\n", {}, NumberStatus::kEnd, 0, ""},
      {"forms strtod takes",
       "+.5 -0 5. 1e-400 0x1p3 1E2",
       {0.5, -0.0, 5.0, 0.0, 8.0, 100.0},
       NumberStatus::kEnd,
       0,
       ""},
      {"decimal comma", "1\n2\n1,5\n", {1, 2}, NumberStatus::kNotANumber, 3, "1,5"},
      {"decimal comma among blanks",
       "1 2 3\n4 1,5 6\n",
       {1, 2, 3, 4},
       NumberStatus::kNotANumber,
       2,
       "1,5"},
      {"text after a number", "1\n2\n3 and more\n", kOneTwoThree, NumberStatus::kNotANumber, 3,
       "and"},
      {"text stuck to a number", "1\n\n\n2x 3\n", {1}, NumberStatus::kNotANumber, 4, "2x"},
      {"a number split by a point", "1 2\n3 4.5.6", kOneTwoThree, NumberStatus::kNotANumber, 2,
       "4.5.6"},
      {"exponent without digits", "1e", {}, NumberStatus::kNotANumber, 1, "1e"},
      {"a word as the last line", "1\r\n2\r\nend", {1, 2}, NumberStatus::kNotANumber, 3, "end"},
      {"a NUL in a number",
       "1 1" + nul + "5 2",
       {1},
       NumberStatus::kNotANumber,
       1,
       "1" + nul + "5"},
      {"a NUL alone", "1\n" + nul + "\n", {1}, NumberStatus::kNotANumber, 2, nul},
      {"infinity", "1\n-inf\n", {1}, NumberStatus::kNotFinite, 2, "-inf"},
      {"NaN", "nan", {}, NumberStatus::kNotFinite, 1, "nan"},
      {"overflow", "1 2\n\n1e400", {1, 2}, NumberStatus::kNotFinite, 3, "1e400"},
  };
  for (const Case& c : kCases) {
    for (const std::size_t blockSize : {1, 2, 3, 7, 4096, 1 << 16}) {
      SCOPED_TRACE(std::string(c.name) + " in blocks of " + std::to_string(blockSize));
      const Numbers read = readNumbers(c.text, blockSize);
      EXPECT_EQ(read.values, c.values);
      EXPECT_EQ(read.last, c.last);
      if (c.last != NumberStatus::kEnd) {
        EXPECT_EQ(read.line, c.line);
        EXPECT_EQ(read.token, c.token);
      }
    }
  }
}

TEST(NumberReaderTest, LineOverTheLimitIsTooLongAndNamedByItsNumber) {
  const std::string longest(LineReader::kMaxLineLength, ' ');
  struct Case {
    std::string text;
    std::size_t values;
    NumberStatus last;
    std::size_t line;
  };
  const Case kCases[] = {
      {"1\n" + longest + "2\n3\n", 1, NumberStatus::kTooLong, 2},
      {"1 2\n\n3" + longest, 2, NumberStatus::kTooLong, 3},
      {std::string(LineReader::kMaxLineLength + 1, '7'), 0, NumberStatus::kTooLong, 1},
      {"1\n" + longest + "\n" + longest.substr(1) + "2", 2, NumberStatus::kEnd, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const Numbers read = readNumbers(c.text, 1 << 16);
    EXPECT_EQ(read.values.size(), c.values);
    EXPECT_EQ(read.last, c.last);
    if (c.last != NumberStatus::kEnd) {
      EXPECT_EQ(read.line, c.line);
    }
  }
}

// The grid's extents: whole numbers from 0 to INT_MAX, which "%d" would also take whole.
TEST(NumberReaderTest, CountsAreWholeNumbersOfThirtyTwoBits) {
  struct Case {
    const char* text;
    std::optional<int> count;
  };
  // In "+-1" the plus is skipped and the rest parses as -1, which is refused as negative, while
  // "-0" gives 0 and passes. "3.9" and "1e3" parse as 3 and 1 but stop at a character that is not
  // white space.
  const Case kCases[] = {
      {"4", 4},
      {" +3\n", 3},
      {"-0", 0},
      {"007", 7},
      {"2147483647 1", 2147483647},
      {"2147483648", std::nullopt},
      {"-1", std::nullopt},
      {"3.9", std::nullopt},
      {"1e3", std::nullopt},
      {"4,", std::nullopt},
      {"+-1", std::nullopt},
      {"x", std::nullopt},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    std::FILE* file = fmemopen(text.data(), text.size(), "r");
    ASSERT_NE(file, nullptr);
    NumberReader reader(file);
    // No count can be -1, so a match shows that the reader wrote the value.
    int count = -1;
    const NumberStatus status = reader.nextCount(count);
    if (c.count) {
      EXPECT_EQ(status, NumberStatus::kNumber);
      EXPECT_EQ(count, *c.count);
    } else {
      EXPECT_EQ(status, NumberStatus::kNotACount);
      // The refused texts hold no white space, so the token is the whole text.
      EXPECT_EQ(reader.token(), c.text);
    }
    std::fclose(file);
  }
}

TEST(NumberReaderTest, ReportsAReadError) {
  const common::testing::TempDir directory;
  std::FILE* file = std::fopen(directory.path().c_str(), "r");
  ASSERT_NE(file, nullptr);
  NumberReader reader(file);
  double value = 0.0;
  // Unlike LineReader, which reports kEnd here, NumberReader has a status of its own for a failed
  // read.
  EXPECT_EQ(reader.next(value), NumberStatus::kReadError);
  EXPECT_EQ(reader.readError(), EISDIR);
  std::fclose(file);
}

}  // namespace
}  // namespace meshfill
