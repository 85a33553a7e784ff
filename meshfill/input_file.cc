/*
 * Opens input files and words the messages for what goes wrong with them. openForReading passes a
 * descriptor through a chain of checks, and a step that fails after the open ends in refuseOpen,
 * which closes it and hands back the cause. readCause turns the state a NumberReader stopped in
 * into one line, built from systemCause for system errors and from quoted for a refused token.
 */
#include "meshfill/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <limits>
#include <system_error>
#include <utility>

namespace meshfill {

namespace {

// Closes fd after a failed step of an open, and gives no file.
std::nullptr_t refuseOpen(int fd, std::string why, std::string& cause) {
  ::close(fd);
  cause = std::move(why);
  return nullptr;
}

}  // namespace

File openForReading(const char* path, std::string& cause) {
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    cause = systemCause(path, errno);
    return nullptr;
  }
  struct stat status;
  // systemCause is evaluated as an argument, before refuseOpen closes fd, so the close cannot
  // overwrite the errno it reports.
  if (::fstat(fd, &status) != 0) return refuseOpen(fd, systemCause(path, errno), cause);
  if (!S_ISREG(status.st_mode)) {
    return refuseOpen(fd, std::string(path) + ": not a regular file", cause);
  }
  // Non-blocking mode was wanted for the open alone; it is cleared before the stream is made.
  if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    return refuseOpen(fd, systemCause(path, errno), cause);
  }
  // From here the stream owns fd, and closing the File closes both.
  File file(::fdopen(fd, "r"));
  if (file == nullptr) return refuseOpen(fd, systemCause(path, errno), cause);
  return file;
}

std::uint64_t fileSize(std::FILE* file) {
  struct stat status;
  // An empty regular file gives 0 as well, so a caller cannot tell it from a failure.
  if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) return 0;
  return static_cast<std::uint64_t>(status.st_size);
}

std::string systemCause(const char* path, int error) {
  // The category's text is strerror's, but safe beside the grid's thread.
  return std::string(path) + ": " + std::generic_category().message(error);
}

std::string quoted(std::string_view text) {
  constexpr std::size_t kMostShown = 40;
  std::size_t shown = text.size();
  // When the first byte left out continues a character, the cut moves back to that character's
  // start: with a two-byte character at bytes 39 and 40, 39 bytes are shown.
  if (shown > kMostShown) {
    shown = kMostShown;
    while (shown > 0 && (static_cast<unsigned char>(text[shown]) & 0xc0) == 0x80) --shown;
  }
  std::string out = "'";
  for (const char c : text.substr(0, shown)) {
    // Where char is signed, bytes of multi-byte characters are negative and would pass for control
    // characters without the cast.
    const auto code = static_cast<unsigned char>(c);
    out += code < 0x20 || code == 0x7f ? '?' : c;
  }
  return out + (shown < text.size() ? "...'" : "'");
}

std::string readCause(const char* path, const NumberReader& numbers, NumberReader::Status status,
                      std::string_view name) {
  using Status = NumberReader::Status;
  if (status == Status::kReadError) return systemCause(path, numbers.readError());
  std::string cause = std::string(path) + " line " + std::to_string(numbers.lineNumber()) + ": ";
  if (status == Status::kTooLong) {
    return cause + "longer than " + std::to_string(LineReader::kMaxLineLength) + " characters";
  }
  if (!name.empty()) cause.append(name).append(" ");
  cause += quoted(numbers.token());
  switch (status) {
    case Status::kNotFinite:
      return cause + " is not a finite number";
    case Status::kNotACount:
      return cause + " is not a whole number from 0 to " +
             std::to_string(std::numeric_limits<int>::max());
    default:
      return cause + " is not a number";
  }
}

}  // namespace meshfill
