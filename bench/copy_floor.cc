// The floor of a barucalc term: only the file work, none of the model. Reads
// the model input and the old history to their ends and writes as many bytes of
// result and of new history as barucalc wrote, in large blocks, through the same
// steps as barucalc (an exclusive ".tmp" history, fsync, close, rename over the
// history, fsync of the directory), so the time of barucalc over this is the
// cost of its own work.
//
// Usage: copy_floor INPUT OLD_HISTORY RESULT RESULT_BYTES NEW_HISTORY NEW_HISTORY_BYTES
// A tool of the benchmark only; built by bench/loaders.sh.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kBlock = 1 << 20;

[[noreturn]] void die(const std::string& what) {
  std::fprintf(stderr, "copy_floor: %s: %s\n", what.c_str(), std::strerror(errno));
  std::exit(1);
}

// Reads up to one block; 0 at the end of the file.
std::size_t readBlock(int fd, char* data, const std::string& path) {
  for (;;) {
    const ssize_t got = ::read(fd, data, kBlock);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) die("read " + path);
  }
}

void writeAll(int fd, const char* data, std::size_t size, const std::string& path) {
  while (size > 0) {
    const ssize_t put = ::write(fd, data, size);
    if (put < 0) {
      if (errno == EINTR) continue;
      die("write " + path);
    }
    data += put;
    size -= static_cast<std::size_t>(put);
  }
}

int openIn(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) die("open " + path);
  return fd;
}

int openOut(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0666);
  if (fd < 0) die("open " + path);
  return fd;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr,
                 "usage: copy_floor INPUT OLD_HISTORY RESULT RESULT_BYTES NEW_HISTORY "
                 "NEW_HISTORY_BYTES\n");
    return 2;
  }
  const std::string input = argv[1], oldHistory = argv[2], result = argv[3];
  const std::string newHistory = argv[5], temporary = newHistory + ".tmp";
  std::size_t resultLeft = std::strtoull(argv[4], nullptr, 10);
  std::size_t historyLeft = std::strtoull(argv[6], nullptr, 10);
  std::vector<char> buffer(kBlock, ' ');

  // barucalc reads the whole model input before the first station.
  const int in = openIn(input);
  while (readBlock(in, buffer.data(), input) > 0) {
  }
  ::close(in);

  const int old = openIn(oldHistory);
  const int history = openOut(temporary, O_EXCL);
  const int table = openOut(result, O_TRUNC);
  // The new history and the result grow side by side, as barucalc writes them
  // station by station; the result's share of each step keeps the two in step.
  const double resultPerHistoryByte =
      historyLeft > 0 ? static_cast<double>(resultLeft) / static_cast<double>(historyLeft) : 0.0;
  for (;;) {
    const std::size_t got = readBlock(old, buffer.data(), oldHistory);
    // Past the end of the old history the last block is written again.
    const std::size_t step = got > 0 ? std::min(got, historyLeft) : std::min(kBlock, historyLeft);
    if (got == 0 && step == 0) break;
    writeAll(history, buffer.data(), step, temporary);
    historyLeft -= step;
    const std::size_t rows =
        historyLeft == 0
            ? resultLeft
            : std::min(resultLeft,
                       static_cast<std::size_t>(resultPerHistoryByte * static_cast<double>(step)));
    for (std::size_t done = 0; done < rows;) {
      const std::size_t piece = std::min(rows - done, kBlock);
      writeAll(table, buffer.data(), piece, result);
      done += piece;
    }
    resultLeft -= rows;
  }
  while (resultLeft > 0) {
    const std::size_t piece = std::min(resultLeft, kBlock);
    writeAll(table, buffer.data(), piece, result);
    resultLeft -= piece;
  }
  ::close(old);
  if (::fsync(history) != 0) die("fsync " + temporary);
  if (::close(history) != 0) die("close " + temporary);
  if (::close(table) != 0) die("close " + result);
  if (std::rename(temporary.c_str(), newHistory.c_str()) != 0) die("rename " + temporary);
  const std::size_t slash = newHistory.find_last_of('/');
  const std::string directory = slash == std::string::npos ? "." : newHistory.substr(0, slash + 1);
  const int dir = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0 || ::fsync(dir) != 0) die("fsync " + directory);
  ::close(dir);
  return 0;
}
