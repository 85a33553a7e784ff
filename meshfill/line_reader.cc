#include "meshfill/line_reader.h"

#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <system_error>

#include "meshfill/number_text.h"

namespace meshfill {

LineReader::LineReader(std::FILE* file, std::size_t blockSize, std::size_t maxLength)
    : file_(file), maxLength_(maxLength), buffer_(blockSize + 1) {
  const off_t start = ::ftello(file);
  bufferOffset_ = start > 0 ? static_cast<std::uint64_t>(start) : 0;
}

LineReader::Status LineReader::next(const char*& lines, std::size_t& length) {
  for (;;) {
    char* const start = buffer_.data() + begin_;
    const std::size_t available = end_ - begin_;
    // A line break further on than this would end a line that is too long. Every line that ends
    // within this reach is short enough, so all of them go out together, up to the last break.
    const std::size_t searched = std::min(available, maxLength_ + 1);
    if (char* const lastBreak = static_cast<char*>(memrchr(start, '\n', searched))) {
      *lastBreak = '\0';
      lines = start;
      length = static_cast<std::size_t>(lastBreak - start);
      begin_ += length + 1;
      return Status::kLines;
    }
    // One character past the limit without a line break tells enough: no more is read, and the
    // next call finds the same.
    if (available > maxLength_) return Status::kTooLong;
    if (atEnd_ || readError_ != 0) {
      if (available == 0) return Status::kEnd;
      buffer_[end_] = '\0';
      lines = start;
      length = available;
      begin_ = end_;
      return Status::kLines;
    }
    fill();
  }
}

void LineReader::fill() {
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    bufferOffset_ += begin_;
    end_ -= begin_;
    begin_ = 0;
  }
  // The unfinished line is at most maxLength_ characters long here, or next() would have
  // stopped, so a full buffer is below the bound of a line, its line break and the NUL.
  if (end_ + 1 == buffer_.size()) buffer_.resize(std::min(2 * buffer_.size(), maxLength_ + 2));
  const std::size_t room = buffer_.size() - 1 - end_;
  const std::size_t got = std::fread(buffer_.data() + end_, 1, room, file_);
  end_ += got;
  if (got < room) {
    if (std::ferror(file_) != 0) {
      readError_ = errno != 0 ? errno : EIO;
    } else {
      atEnd_ = true;
    }
  }
}

namespace {

// What separates the numbers: white space as the "C" locale knows it (blank, and TAB, LF, VT,
// FF, CR, the characters 9 to 13), so also the line breaks inside the lines LineReader hands
// out. A NUL is no white space: one inside a line makes its token no number.
bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The first character at or after p that is no white space; line counts the line breaks passed.
const char* skipBlanks(const char* p, std::size_t& line) {
  for (;; ++p) {
    if (*p == '\n') {
      ++line;
    } else if (!isBlank(*p)) {
      return p;
    }
  }
}

}  // namespace

NumberReader::Status NumberReader::toLinesWithToken(const char*& token) {
  for (;;) {
    // Nothing of the lines is left, whatever comes; and reading on may move the buffer they lie
    // in, so no pointer into it is kept.
    at_ = end_ = "";
    const char* lines = nullptr;
    std::size_t length = 0;
    switch (lines_.next(lines, length)) {
      case LineReader::Status::kLines:
        break;
      case LineReader::Status::kEnd:
        return lines_.failed() ? Status::kReadError : Status::kEnd;
      case LineReader::Status::kTooLong:
        tooLong_ = true;
        return Status::kTooLong;
    }
    // The lines begin the file or follow the line break that ended those before.
    ++line_;
    end_ = lines + length;
    lines = skipBlanks(lines, line_);
    if (lines != end_) {
      token = lines;
      return Status::kNumber;
    }
  }
}

// Both readers below work on local copies rather than at_ and line_: the compiler must assume
// that a character read through a member pointer might be one of the members, and would
// reload them.
inline NumberReader::Status NumberReader::toToken(const char*& token) {
  std::size_t line = line_;
  token = skipBlanks(at_, line);
  line_ = line;
  if (token == end_) {
    if (const Status found = toLinesWithToken(token); found != Status::kNumber) return found;
  }
  at_ = token;
  return Status::kNumber;
}

NumberReader::Status NumberReader::next(double& value) {
  const char* token = nullptr;
  if (const Status found = toToken(token); found != Status::kNumber) return found;
  const char* stop = token;
  const std::optional<double> number = readNumberAt(token, end_, stop);
  if (!number || (stop != end_ && !isBlank(*stop))) return Status::kNotANumber;
  if (!std::isfinite(*number)) return Status::kNotFinite;
  value = *number;
  at_ = stop;
  return Status::kNumber;
}

NumberReader::Status NumberReader::nextCount(int& value) {
  const char* token = nullptr;
  if (const Status found = toToken(token); found != Status::kNumber) return found;
  // from_chars takes a '-' but not the '+' that "%d" allows.
  const char* const digits = *token == '+' ? token + 1 : token;
  int count = 0;
  const std::from_chars_result read = std::from_chars(digits, end_, count);
  if (read.ec != std::errc() || (read.ptr != end_ && !isBlank(*read.ptr)) || count < 0) {
    return Status::kNotACount;
  }
  value = count;
  at_ = read.ptr;
  return Status::kNumber;
}

std::string_view NumberReader::token() const {
  const char* stop = at_;
  while (stop != end_ && !isBlank(*stop)) ++stop;
  return std::string_view(at_, static_cast<std::size_t>(stop - at_));
}

}  // namespace meshfill
