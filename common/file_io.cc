/*
 * Wraps raw descriptors in a buffered reader and a buffered writer, and builds whole-file reads,
 * identity checks and replacement by rename beside them. The reader hands out the bytes from
 * begin_ to end_ and refills once they are used up, while consumed_ tracks the caller's position,
 * which lags behind the descriptor's. The writer gathers bytes until they no longer fit, and its
 * first failure stays in status_ until the next open. Replacement leans on that: it syncs, closes
 * and renames in this order, and gives up the temporary file at the first failure.
 */
#include "common/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/mod_errors.h"

namespace common {
namespace {

constexpr std::size_t kBufferSize = 1 << 16;

// On failure fd is left at -1, which both classes take to mean that no file is open. The mode 0666
// matters only when the flags create a file, and the umask still narrows it.
int openFd(const std::string& path, int flags, int& fd) {
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd < 0 ? errno : 0;
}

// Opens are made non-blocking only so that they cannot wait; reads and writes then block as
// usual (on a regular file they never wait anyway).
void dropNonBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0 && (flags & O_NONBLOCK) != 0) (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

int notRegularStatus(mode_t mode) {
  if (S_ISREG(mode)) return 0;
  return S_ISDIR(mode) ? EISDIR : kNotRegularFile;
}

FileId idOf(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

std::optional<FileId> descriptorId(int fd) {
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0) return std::nullopt;
  return idOf(info);
}

}  // namespace

// ---- InputFile ----

InputFile::~InputFile() { close(); }

int InputFile::open(const std::string& path) {
  close();
  const int status = openFd(path, O_RDONLY, fd_);
  if (status != 0) return status;
  struct stat info {};
  // open(2) accepts a directory for reading; without this look the failure would show only at the
  // first read.
  if (::fstat(fd_, &info) == 0 && S_ISDIR(info.st_mode)) {
    close();
    return EISDIR;
  }
  startReading();
  return 0;
}

int InputFile::openRegular(const std::string& path) {
  close();
  // Looked at before opening, so a device is not even opened (opening some has effects of its
  // own), and again on what was opened, in case the name changed in between.
  struct stat info {};
  // A failed stat is left to the open below, whose errno is the one to return.
  if (::stat(path.c_str(), &info) == 0) {
    if (const int status = notRegularStatus(info.st_mode)) return status;
  }
  // If the name has become a FIFO since the look above, O_NONBLOCK keeps the open from waiting for
  // a writer. O_NOCTTY keeps a terminal from becoming the controlling one.
  int status = openFd(path, O_RDONLY | O_NONBLOCK | O_NOCTTY, fd_);
  if (status != 0) return status;
  if (::fstat(fd_, &info) != 0) {
    status = errno;
  } else {
    status = notRegularStatus(info.st_mode);
  }
  if (status != 0) {
    close();
    return status;
  }
  dropNonBlocking(fd_);
  startReading();
  return 0;
}

// Both opens end here, so an object used again carries over no bytes, position or line count.
// buffer_ gets its full size, not just capacity, because fill() reads straight into it.
void InputFile::startReading() {
  buffer_.resize(kBufferSize);
  begin_ = end_ = 0;
  consumed_ = 0;
  sizeSeen_ = -1;
  lineNumber_ = 0;
}

std::optional<FileId> InputFile::id() const { return descriptorId(fd_); }

void InputFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// Drops what the buffer holds, so callers come here only when begin_ has reached end_. After an
// error or the end of the file the range stays empty, and the next call asks the descriptor again.
int InputFile::fill() {
  if (fd_ < 0) return EBADF;
  begin_ = end_ = 0;
  for (;;) {
    const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
    if (got > 0) {
      end_ = static_cast<std::size_t>(got);
      return 0;
    }
    if (got == 0) return kEndOfFile;
    if (errno != EINTR) return errno;
  }
}

bool InputFile::atEnd() {
  if (begin_ < end_) return false;
  return fill() == kEndOfFile;
}

// The line is gathered across refills, so the buffer does not limit its length. When an errno is
// returned, line holds the part read before it, and that part counts as consumed.
int InputFile::readLine(std::string& line) {
  line.clear();
  bool any = false;
  for (;;) {
    if (begin_ == end_) {
      const int status = fill();
      if (status == kEndOfFile) break;
      if (status != 0) return status;
    }
    any = true;
    const char* start = buffer_.data() + begin_;
    const std::size_t available = end_ - begin_;
    const void* newline = std::memchr(start, '\n', available);
    if (newline != nullptr) {
      const std::size_t length =
          static_cast<std::size_t>(static_cast<const char*>(newline) - start);
      line.append(start, length);
      begin_ += length + 1;
      consumed_ += static_cast<std::int64_t>(length + 1);
      // Looking at line, not at the buffer, also catches a CR LF split between two refills: the CR
      // was appended in the first pass, and the second finds the LF at once, with length 0.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      ++lineNumber_;
      return 0;
    }
    line.append(start, available);
    begin_ = end_;
    consumed_ += static_cast<std::int64_t>(available);
  }
  // Tells a last line without a break from no line at all: "a\n" gives "a" and then kEndOfFile,
  // not an empty second line.
  if (!any) return kEndOfFile;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  ++lineNumber_;
  return 0;
}

// A size of 0 succeeds without touching the file. When the file ends early, the bytes before the
// end have already been copied and consumed.
int InputFile::readExactly(void* data, std::size_t size) {
  char* out = static_cast<char*>(data);
  while (size > 0) {
    if (begin_ == end_) {
      const int status = fill();
      if (status != 0) return status;
    }
    const std::size_t take = std::min(size, end_ - begin_);
    std::memcpy(out, buffer_.data() + begin_, take);
    begin_ += take;
    consumed_ += static_cast<std::int64_t>(take);
    out += take;
    size -= take;
  }
  return 0;
}

std::int64_t InputFile::bytesLeft() const {
  struct stat info {};
  if (fd_ < 0 || ::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  // The descriptor has moved past bytes that still wait in the buffer, so its offset would not do.
  // With 100 bytes handed out of a file of 100002, this gives 99902 even though the first refill
  // took 65536.
  const std::int64_t left = static_cast<std::int64_t>(info.st_size) - consumed_;
  return left < 0 ? 0 : left;
}

bool InputFile::holdsAtLeast(std::int64_t bytes) {
  if (sizeSeen_ >= 0 && sizeSeen_ - consumed_ >= bytes) return true;
  const std::int64_t left = bytesLeft();
  if (left < 0) return true;
  // Kept as a whole size, not as a remainder, so it stays usable while consumed_ advances. With
  // 100002 seen and 100000 consumed, a question for 2 bytes needs no fstat, and one for 3 looks
  // again.
  sizeSeen_ = consumed_ + left;
  return left >= bytes;
}

// ---- OutputFile ----

OutputFile::~OutputFile() {
  if (fd_ >= 0) {
    // Nobody is left to hear of a failure here: a writer that must know calls close().
    (void)flush();
    ::close(fd_);
  }
}

int OutputFile::open(const std::string& path, WriteMode mode) {
  int flags = O_WRONLY | O_CREAT;
  switch (mode) {
    case WriteMode::kTruncate:
      flags |= O_TRUNC;
      break;
    case WriteMode::kExclusive:
      flags |= O_EXCL;
      break;
    case WriteMode::kAppend:
      flags |= O_APPEND;
      break;
    case WriteMode::kKeep:
      break;
  }
  status_ = 0;
  buffer_.clear();
  buffer_.reserve(kBufferSize);
  // A failed open is returned but not kept in status_; a write after it fails with EBADF because
  // fd_ is -1.
  const int status = openFd(path, flags | O_NONBLOCK | O_NOCTTY, fd_);
  if (status == 0) dropNonBlocking(fd_);
  return status;
}

std::optional<FileId> OutputFile::id() const { return descriptorId(fd_); }

int OutputFile::truncate() {
  // Pending bytes go out before the file is emptied; left in the buffer, they would turn up in it
  // afterwards.
  if (flush() != 0) return status_;
  struct stat info {};
  if (::fstat(fd_, &info) != 0) return status_ = errno;
  if (!S_ISREG(info.st_mode)) return 0;
  // ftruncate does not move the offset. Without the lseek, the next write to a file not opened for
  // appending would land at the old position, after a gap of zero bytes.
  if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0) status_ = errno;
  return status_;
}

int OutputFile::writeOut(const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t put = ::write(fd_, data, size);
    if (put < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // Without this a write that takes nothing would repeat for ever.
    if (put == 0) return kShortWrite;
    data += put;
    size -= static_cast<std::size_t>(put);
  }
  return 0;
}

int OutputFile::write(std::string_view bytes) {
  if (status_ != 0) return status_;
  if (fd_ < 0) return status_ = EBADF;
  // Keeps buffer_ within kBufferSize, and flushes first so that bytes stay in order. With 60000
  // bytes held, 10000 more cause a flush and are then buffered; 70000 more cause a flush and go
  // straight out.
  if (buffer_.size() + bytes.size() > kBufferSize) {
    if (flush() != 0) return status_;
    if (bytes.size() >= kBufferSize) {
      status_ = writeOut(bytes.data(), bytes.size());
      return status_;
    }
  }
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
  return 0;
}

int OutputFile::flush() {
  if (status_ != 0) return status_;
  if (fd_ < 0) return status_ = EBADF;
  if (!buffer_.empty()) {
    status_ = writeOut(buffer_.data(), buffer_.size());
    // Cleared even after a failure: part of it may have reached the file, and sending it again
    // would repeat that part.
    buffer_.clear();
  }
  return status_;
}

int OutputFile::sync() {
  if (flush() != 0) return status_;
  if (::fsync(fd_) != 0) status_ = errno;
  return status_;
}

int OutputFile::close() {
  if (fd_ < 0) return status_ != 0 ? status_ : EBADF;
  (void)flush();
  // An earlier error is kept over one from close(2). On Linux the descriptor is gone even after
  // EINTR, so that is neither retried nor counted as a failure.
  if (::close(fd_) != 0 && status_ == 0 && errno != EINTR) status_ = errno;
  fd_ = -1;
  return status_;
}

// ---- whole files and directories ----

int readWholeFile(const std::string& path, bool createIfMissing, std::string& text,
                  bool& openFailed) {
  text.clear();
  // Stays true until the open succeeds. A later read error leaves it false, with the bytes read so
  // far in text.
  openFailed = true;
  int fd = -1;
  int status = openFd(path, createIfMissing ? (O_RDONLY | O_CREAT) : O_RDONLY, fd);
  if (status != 0) return status;
  openFailed = false;
  char chunk[1 << 14];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got > 0) {
      text.append(chunk, static_cast<std::size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    status = got < 0 ? errno : 0;
    break;
  }
  ::close(fd);
  return status;
}

namespace {

// The path with its folder resolved to an absolute path without links; the path itself when
// the folder cannot be resolved.
std::string resolvedPlace(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  // "f" gives ".", "/f" gives "/" and "/a/b/f" gives "/a/b".
  const std::string folder =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  char* resolved = ::realpath(folder.c_str(), nullptr);
  if (resolved == nullptr) return path;
  std::string place(resolved);
  std::free(resolved);
  return place + "/" + name;
}

}  // namespace

std::optional<FileId> fileIdOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return idOf(info);
}

bool sameFile(const std::string& a, const std::string& b) {
  struct stat infoA {
  }, infoB{};
  const bool aExists = ::stat(a.c_str(), &infoA) == 0;
  const bool bExists = ::stat(b.c_str(), &infoB) == 0;
  // Inode numbers are unique only within one device, so both must match.
  if (aExists && bExists) return infoA.st_dev == infoB.st_dev && infoA.st_ino == infoB.st_ino;
  if (aExists || bExists) return false;
  return resolvedPlace(a) == resolvedPlace(b);
}

int renameFile(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

std::string ownExecutablePath() {
  char buffer[4096];
  // readlink writes no terminating zero; the length comes from its result.
  const ssize_t size = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  return size > 0 ? std::string(buffer, static_cast<std::size_t>(size)) : std::string();
}

int syncDirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::string directory = slash == std::string::npos ? std::string(".")
                                : slash == 0               ? std::string("/")
                                                           : path.substr(0, slash);
  int fd = -1;
  int status = openFd(directory, O_RDONLY | O_DIRECTORY, fd);
  if (status != 0) return status;
  // EINVAL comes from file systems that cannot sync a directory and is not counted as a failure.
  // The errno is saved before close can change it.
  if (::fsync(fd) != 0 && errno != EINVAL) status = errno;
  ::close(fd);
  return status;
}

int commitReplacement(OutputFile& file, int status, const std::string& temporary,
                      const std::string& path) {
  // The sync must precede the rename, or a crash could leave path naming a file whose bytes never
  // reached the disk.
  if (status == 0) status = file.sync();
  const int closed = file.close();  // the descriptor goes before an unlink, even after a failure
  if (status == 0) status = closed;
  if (status == 0) status = renameFile(temporary, path);
  if (status != 0) {
    ::unlink(temporary.c_str());
    return status;
  }
  // Once renamed, the temporary name is gone, so a failure here has nothing to undo.
  return syncDirectoryOf(path);
}

int replaceWholeFile(const std::string& path, const std::string& temporary,
                     std::string_view content) {
  OutputFile file;
  // kTruncate empties a temporary left over from an interrupted run. If this open fails, path has
  // not been touched.
  const int status = file.open(temporary, WriteMode::kTruncate);
  if (status != 0) return status;
  // A failed write is handed on as the status, so that the clean-up happens in one place.
  return commitReplacement(file, file.write(content), temporary, path);
}

}  // namespace common
