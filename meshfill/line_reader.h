// Lines of a text file, read in large blocks.
#pragma once

#include <cstddef>
#include <cstdio>
#include <vector>

namespace meshfill {

// Hands out the lines of a file one by one, the last one also without a line break. A line is
// what lies between two '\n'; a '\r' before the '\n' and NULs stay in it and count towards its
// length.
//
// A line may be at most kMaxLineLength (64 KiB) characters long, its line break not counted.
// The files read this way hold one number per line, so a longer line is no line of theirs but
// junk, perhaps gigabytes of it without a single line break: the reader reports it as too long
// as soon as it has seen one character past the limit, without reading on to the line's end.
// Its buffer thus never grows beyond the larger of a block and kMaxLineLength + 2 bytes.
class LineReader {
 public:
  // The longest text a number line can need is a few hundred characters: the largest double
  // written in fixed point has 309 digits before the point. 64 KiB leaves room many times over
  // for leading blanks and a comment after the number, and is the reader's ordinary block, so
  // holding the longest line takes about the memory reading takes anyway.
  static constexpr std::size_t kMaxLineLength = std::size_t{1} << 16;

  // What next() found.
  enum class Status {
    kLine,     // a line, handed out
    kEnd,      // no more lines: the end of the file, or a read error (see failed())
    kTooLong,  // the next line is longer than the limit; so is every call after it
  };

  // The file must stay open while the reader is used. blockSize is the amount read at a time;
  // the buffer grows beyond it, up to maxLength + 2 bytes, when a line is longer. maxLength is
  // there for tests; the files are read with the default.
  explicit LineReader(std::FILE* file, std::size_t blockSize = 1 << 16,
                      std::size_t maxLength = kMaxLineLength);

  // On kLine, the next line without its line break, followed in memory by a NUL and valid until
  // the next call. kEnd comes on a read error too, once the lines read before it are used up.
  [[nodiscard]] Status next(const char*& line, std::size_t& length);

  // Whether reading stopped at a read error rather than at the end of the file.
  bool failed() const { return readError; }

 private:
  // Moves the unfinished line to the front of the buffer, grows the buffer (up to its bound) if
  // that line fills it, and reads what fits behind it.
  void fill();

  std::FILE* file;
  std::size_t maxLength;
  std::vector<char> buffer;  // one byte more than the data, for the NUL after the last line
  std::size_t begin = 0;     // start of the next line
  std::size_t end = 0;       // end of the data read
  bool atEnd = false;
  bool readError = false;
};

}  // namespace meshfill
