// The destination file of a run, replaced only by a complete result.
#pragma once

#include <cstddef>
#include <string>

namespace meshfill {

// Writes the destination beside it, under a temporary name in the same folder (the
// destination's name, cut to 200 bytes, followed by ".tmp.<process id>", and ".<n>" should
// that be taken), and renames it over the destination only once it is complete and on the
// disk. A run that fails or is killed part way thus leaves the previous destination as it was,
// or none; never a partial file under its name. A failed run removes its temporary; a killed
// one leaves it behind.
//
// Where a temporary beside it makes no sense, the destination is written in place, as plain
// opening for writing would: when it exists and is not itself a regular file (a device such as
// /dev/null or /dev/full, a FIFO, a symbolic link such as /dev/stdout, a directory, which fails
// to open), or when its folder takes no new file but the destination exists and may be written.
//
// An existing regular destination keeps its permission bits; one that may not be written is
// not replaced (open fails, as opening it in place would). A destination with several hard
// links is replaced under this name only.
class DestinationFile {
 public:
  DestinationFile() = default;
  ~DestinationFile();  // closes, and removes a temporary that was not committed
  DestinationFile(const DestinationFile&) = delete;
  DestinationFile& operator=(const DestinationFile&) = delete;

  // False when the file cannot be created.
  [[nodiscard]] bool open(const std::string& path);

  // False once a write failed (a full disk, the file-size limit); later calls fail too.
  [[nodiscard]] bool write(const char* data, std::size_t size);

  // Completes the file: its data to the disk, then the rename over the destination, made
  // durable as far as the folder allows. False when any step failed; the temporary is then gone
  // and the previous destination untouched.
  [[nodiscard]] bool commit();

  // The temporary being written; empty when the destination is written in place.
  const std::string& temporaryPath() const { return temporary_; }

  // The errno of the first step that failed; 0 while none has.
  int error() const { return error_; }

 private:
  bool openTemporary(const std::string& folder, const std::string& name, int mode);
  void discard();
  // Passes done on, keeping errno as the error when it is false and the first.
  bool note(bool done);

  int fd_ = -1;
  std::string path_;
  std::string temporary_;
  bool failed_ = false;
  int error_ = 0;
};

}  // namespace meshfill
