#include "meshfill/destination_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace meshfill {

namespace {

// Room for ".tmp.<pid>.<n>" within the 255 bytes a name may have.
constexpr std::size_t kMostNameBytes = 200;
constexpr int kMostAttempts = 100;

// fsync of the folder, so the rename in it survives a crash of the system. Where the folder
// cannot be opened or synced the result is complete under the new name all the same.
void syncFolder(const std::string& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

}  // namespace

DestinationFile::~DestinationFile() { discard(); }

bool DestinationFile::open(const std::string& path) {
  path_ = path;
  const std::size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = path.substr(folder.size());
  struct stat existing;
  const bool exists = ::lstat(path.c_str(), &existing) == 0;
  bool inPlace = name.empty() || (exists && !S_ISREG(existing.st_mode));
  if (!inPlace) {
    // Replacing a file needs only the folder's permission; keep the file's own protection.
    if (exists && !note(::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0)) {
      return false;
    }
    const int mode = exists ? static_cast<int>(existing.st_mode & 07777) : 0666;
    if (openTemporary(folder, name, mode)) return true;
    inPlace = exists && (errno == EACCES || errno == EPERM);
    if (!inPlace) return note(false);
  }
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  return note(fd_ >= 0);
}

bool DestinationFile::openTemporary(const std::string& folder, const std::string& name, int mode) {
  const std::string stem =
      folder + name.substr(0, kMostNameBytes) + ".tmp." + std::to_string(::getpid());
  for (int attempt = 0; attempt < kMostAttempts; ++attempt) {
    // A name left by a killed run of an earlier process with this id is not reused: O_EXCL.
    std::string candidate = attempt == 0 ? stem : stem + "." + std::to_string(attempt);
    fd_ = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      temporary_ = std::move(candidate);
      if (mode != 0666) (void)::fchmod(fd_, static_cast<mode_t>(mode));
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

bool DestinationFile::write(const char* data, std::size_t size) {
  while (!failed_ && size > 0) {
    const ssize_t written = ::write(fd_, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // No byte written without an error: the device takes no more.
      if (written == 0) errno = ENOSPC;
      (void)note(false);
      failed_ = true;
      break;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return !failed_;
}

bool DestinationFile::commit() {
  if (temporary_.empty()) {
    // In place, as before: a device need not support fsync, so only the close is checked.
    const bool closed = note(::close(fd_) == 0);
    fd_ = -1;
    return !failed_ && closed;
  }
  bool done = !failed_ && note(::fsync(fd_) == 0);
  done = note(::close(fd_) == 0) && done;
  fd_ = -1;
  if (done && note(std::rename(temporary_.c_str(), path_.c_str()) == 0)) {
    temporary_.clear();
    syncFolder(path_.substr(0, path_.find_last_of('/') + 1));
    return true;
  }
  discard();
  return false;
}

bool DestinationFile::note(bool done) {
  if (!done && error_ == 0) error_ = errno != 0 ? errno : EIO;
  return done;
}

void DestinationFile::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

}  // namespace meshfill
