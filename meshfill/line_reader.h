// Lines of a text file, read in large blocks, and the numbers on them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

namespace meshfill {

// Hands out the lines of a file, as many whole lines at a time as its buffer holds, the last
// line also without a line break. A line is what lies between two '\n'; a '\r' before the '\n'
// and NULs stay in it and count towards its length.
//
// A line may be at most kMaxLineLength (64 KiB) characters long, its line break not counted.
// The files read this way hold a number or a few on a line, so a longer line is no line of
// theirs but junk, perhaps gigabytes of it without a single line break: the reader reports it
// as too long as soon as it has seen one character past the limit, without reading on to the
// line's end. Its buffer thus never grows beyond the larger of a block and kMaxLineLength + 2
// bytes.
class LineReader {
 public:
  // The longest text a number line can need is a few hundred characters: the largest double
  // written in fixed point has 309 digits before the point. 64 KiB leaves room many times over
  // for leading blanks and several numbers, and is the reader's ordinary block, so holding the
  // longest line takes about the memory reading takes anyway.
  static constexpr std::size_t kMaxLineLength = std::size_t{1} << 16;

  // What next() found.
  enum class Status {
    kLines,    // lines, handed out
    kEnd,      // no more lines: the end of the file, or a read error (see failed())
    kTooLong,  // the next line is longer than the limit; so is every call after it
  };

  // The file must stay open while the reader is used. blockSize is the amount read at a time;
  // the buffer grows beyond it, up to maxLength + 2 bytes, when a line is longer. maxLength is
  // there for tests; the files are read with the default.
  explicit LineReader(std::FILE* file, std::size_t blockSize = 1 << 16,
                      std::size_t maxLength = kMaxLineLength);

  // On kLines, one or more whole lines that follow those handed out before: the text from the
  // start of the first to the end of the last, with the line breaks between them but not the
  // one after the last, followed in memory by a NUL and valid until the next call. A text of n
  // line breaks thus holds n + 1 lines. Handing out many short lines at once spares a call per
  // line. kEnd comes on a read error too, once the lines read before it are used up.
  [[nodiscard]] Status next(const char*& lines, std::size_t& length);

  // Whether reading stopped at a read error rather than at the end of the file.
  bool failed() const { return readError_ != 0; }

  // The errno of the read error; 0 without one.
  int error() const { return readError_; }

  // Where in the file the character at p lies, p being within the lines handed out last or the
  // NUL after them; counted from the file's position when the reader was made.
  std::uint64_t offsetOf(const char* p) const {
    return bufferOffset_ + static_cast<std::uint64_t>(p - buffer_.data());
  }

  // Where in the file the lines not yet handed out begin.
  std::uint64_t unreadOffset() const { return bufferOffset_ + begin_; }

 private:
  // Moves the unfinished line to the front of the buffer, grows the buffer (up to its bound) if
  // that line fills it, and reads what fits behind it.
  void fill();

  std::FILE* file_;
  std::size_t maxLength_;
  std::vector<char> buffer_;    // one byte more than the data, for the NUL after the last line
  std::size_t begin_ = 0;       // start of the next line
  std::size_t end_ = 0;         // end of the data read
  std::uint64_t bufferOffset_;  // where in the file the buffer's first byte lies
  bool atEnd_ = false;
  int readError_ = 0;
};

// The numbers of a point or grid file in order, whatever the lines they stand on: each is a
// token, a run of characters other than white space (blanks, tabs, CR, VT, FF and line
// breaks), and must be a number as a whole. "x y z" lines, one number a line, blank lines and
// CR LF line ends thus all read alike, while a decimal comma ("1,5"), a word or a number with
// text stuck to it is refused, never read as part of a number or skipped.
//
// A number is what strtod reads (readNumberAt), and must be finite. Lines are read with
// LineReader, so a line over LineReader::kMaxLineLength characters makes the file corrupt.
class NumberReader {
 public:
  // What next() or nextCount() found.
  enum class Status {
    kNumber,      // a number, handed out
    kEnd,         // no more numbers: the file ends
    kNotANumber,  // the next token is no number (token())
    kNotFinite,   // the next token is a number too large for a double, an infinity or a NaN
    kNotACount,   // the next token is no integer from 0 to INT_MAX (nextCount only)
    kTooLong,     // the next line is longer than the limit
    kReadError,   // the file could not be read (readError())
  };

  // The file must stay open while the reader is used. blockSize is LineReader's.
  explicit NumberReader(std::FILE* file, std::size_t blockSize = 1 << 16)
      : lines_(file, blockSize) {}

  // The next number. Once it says anything but kNumber, it says the same again.
  [[nodiscard]] Status next(double& value);

  // The next number as a count: digits with an optional sign, within 0 to INT_MAX.
  [[nodiscard]] Status nextCount(int& value);

  // After kNotANumber, kNotFinite or kNotACount, the line of the token refused (1 for the first
  // line); after kTooLong, the line that is too long.
  std::size_t lineNumber() const { return line_ + (tooLong_ ? 1 : 0); }

  // After kNotANumber, kNotFinite or kNotACount, the token refused; valid until the next call.
  std::string_view token() const;

  // After kReadError, its errno.
  int readError() const { return lines_.error(); }

  // Where in the file reading goes on: a reader made at this position, after the file was set
  // there, reads the numbers that follow (the line numbers it tells then count from there).
  std::uint64_t offset() const {
    return at_ == end_ ? lines_.unreadOffset() : lines_.offsetOf(at_);
  }

 private:
  // Takes the next lines that hold a token from the line reader, and sets token to its start;
  // kNumber when there is one.
  Status toLinesWithToken(const char*& token);
  // Moves to the next token, through further lines where need be; kNumber when there is one.
  Status toToken(const char*& token);

  LineReader lines_;
  const char* at_ = "";    // where reading goes on in the lines from LineReader::next
  const char* end_ = at_;  // their end, a NUL
  std::size_t line_ = 0;   // the line at_ is on; 0 before the first
  bool tooLong_ = false;   // whether the line after line_ is too long
};

}  // namespace meshfill
