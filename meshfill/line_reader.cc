#include "meshfill/line_reader.h"

#include <algorithm>
#include <cstring>

namespace meshfill {

LineReader::LineReader(std::FILE* file, std::size_t blockSize, std::size_t maxLength)
    : file(file), maxLength(maxLength), buffer(blockSize + 1) {}

LineReader::Status LineReader::next(const char*& line, std::size_t& length) {
  for (;;) {
    char* const start = buffer.data() + begin;
    const std::size_t available = end - begin;
    // A line break further on than this would end a line that is too long.
    const std::size_t searched = std::min(available, maxLength + 1);
    if (char* const lineBreak = static_cast<char*>(std::memchr(start, '\n', searched))) {
      *lineBreak = '\0';
      line = start;
      length = static_cast<std::size_t>(lineBreak - start);
      begin += length + 1;
      return Status::kLine;
    }
    // One character past the limit without a line break tells enough: no more is read, and the
    // next call finds the same.
    if (available > maxLength) return Status::kTooLong;
    if (atEnd || readError) {
      if (available == 0) return Status::kEnd;
      buffer[end] = '\0';
      line = start;
      length = available;
      begin = end;
      return Status::kLine;
    }
    fill();
  }
}

void LineReader::fill() {
  if (begin > 0) {
    std::memmove(buffer.data(), buffer.data() + begin, end - begin);
    end -= begin;
    begin = 0;
  }
  // The unfinished line is at most maxLength characters long here, or next() would have
  // stopped, so a full buffer is below the bound of a line, its line break and the NUL.
  if (end + 1 == buffer.size()) buffer.resize(std::min(2 * buffer.size(), maxLength + 2));
  const std::size_t room = buffer.size() - 1 - end;
  const std::size_t got = std::fread(buffer.data() + end, 1, room, file);
  end += got;
  if (got < room) {
    if (std::ferror(file) != 0) {
      readError = true;
    } else {
      atEnd = true;
    }
  }
}

}  // namespace meshfill
