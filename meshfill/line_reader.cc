#include "meshfill/line_reader.h"

#include <cstring>

namespace meshfill {

LineReader::LineReader(std::FILE* file, std::size_t blockSize)
    : file(file), buffer(blockSize + 1) {}

bool LineReader::next(const char*& line, std::size_t& length) {
  for (;;) {
    char* const start = buffer.data() + begin;
    const std::size_t available = end - begin;
    if (char* const lineBreak = static_cast<char*>(std::memchr(start, '\n', available))) {
      *lineBreak = '\0';
      line = start;
      length = static_cast<std::size_t>(lineBreak - start);
      begin += length + 1;
      return true;
    }
    if (atEnd || readError) {
      if (available == 0) return false;
      buffer[end] = '\0';
      line = start;
      length = available;
      begin = end;
      return true;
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
  if (end + 1 == buffer.size()) buffer.resize(2 * buffer.size());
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
