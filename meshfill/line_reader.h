// Lines of a text file, read in large blocks.
#pragma once

#include <cstddef>
#include <cstdio>
#include <vector>

namespace meshfill {

// Hands out the lines of a file one by one: lines of any length, the last one also without a
// line break. A line is what lies between two '\n'; a '\r' before the '\n' and NULs stay in it.
class LineReader {
 public:
  // The file must stay open while the reader is used. blockSize is the amount read at a time;
  // the buffer grows beyond it when a line is longer.
  explicit LineReader(std::FILE* file, std::size_t blockSize = 1 << 16);

  // The next line without its line break, followed in memory by a NUL and valid until the next
  // call. False at the end of the file, and on a read error once the lines read before it are
  // used up.
  bool next(const char*& line, std::size_t& length);

  // Whether reading stopped at a read error rather than at the end of the file.
  bool failed() const { return readError; }

 private:
  // Moves the unfinished line to the front of the buffer, grows the buffer if that line fills
  // it, and reads what fits behind it.
  void fill();

  std::FILE* file;
  std::vector<char> buffer;  // one byte more than the data, for the NUL after the last line
  std::size_t begin = 0;     // start of the next line
  std::size_t end = 0;       // end of the data read
  bool atEnd = false;
  bool readError = false;
};

}  // namespace meshfill
