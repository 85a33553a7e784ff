// Files as the programs use them: buffered reading by lines or by exact byte
// counts, and buffered writing whose every failure (write, flush, fsync, close)
// is reported. Statuses follow mod_errors.h: 0, an errno, or a negative Status.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace common {

// Which file a path or a descriptor leads to: two names of one file have the same identity.
struct FileId {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileId&) const = default;
};

// The identity of the file at path, links followed; nullopt when there is none to look at.
std::optional<FileId> fileIdOf(const std::string& path);

class InputFile {
 public:
  InputFile() = default;
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Opens an existing file for reading. Returns 0 or the errno of open(2).
  [[nodiscard]] int open(const std::string& path);
  // Opens an existing regular file for reading without ever waiting. Anything else is refused
  // before a byte is read: a FIFO would block the open until some writer came, and a device
  // could hand out endless bytes. Returns 0; kNotRegularFile (EISDIR for a directory); or the
  // errno of open(2).
  [[nodiscard]] int openRegular(const std::string& path);
  bool isOpen() const { return fd_ >= 0; }
  void close();
  // The open file's identity; nullopt when none is open.
  std::optional<FileId> id() const;

  // True when no byte is left to read (an empty file right after open).
  // An I/O error while looking counts as "not at end": the next read reports it.
  bool atEnd();

  // Reads the next line without its line break (LF, CRLF or CR-less last line
  // without a break). Returns 0, kEndOfFile when no line is left, or an errno.
  [[nodiscard]] int readLine(std::string& line);

  // Reads exactly size bytes. Returns 0, kEndOfFile when the file ends first,
  // or an errno.
  [[nodiscard]] int readExactly(void* data, std::size_t size);

  // Bytes between the read position and the end of the file, as the file's
  // size says now; -1 when the size is unknown (a pipe).
  std::int64_t bytesLeft() const;

  // True when at least bytes are left to read by the file's size, or when the
  // size is unknown (a pipe). The size is looked up again only when the size
  // seen last says fewer are left, so a reader that checks before each of
  // many small records makes no system call for most of them.
  bool holdsAtLeast(std::int64_t bytes);

  // Number of lines read so far (the line just returned by readLine is this one).
  std::int64_t lineNumber() const { return lineNumber_; }

 private:
  int fill();  // refills the buffer; 0, kEndOfFile or errno
  void startReading();

  int fd_ = -1;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  std::int64_t consumed_ = 0;   // bytes handed out to the caller
  std::int64_t sizeSeen_ = -1;  // the file's size at the last look, -1 unknown
  std::int64_t lineNumber_ = 0;
};

enum class WriteMode {
  kTruncate,   // create, or replace the content of an existing file
  kExclusive,  // create; fail with EEXIST when the file exists
  kAppend,     // create, or add at the end
  kKeep,       // create, or open an existing file as it is (truncate() empties it)
};

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();  // closes without reporting; call close() to learn the outcome
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Returns 0 or the errno of open(2). The open never waits: a FIFO that no process reads
  // fails with ENXIO.
  [[nodiscard]] int open(const std::string& path, WriteMode mode);
  bool isOpen() const { return fd_ >= 0; }
  // The open file's identity; nullopt when none is open.
  std::optional<FileId> id() const;
  // The open descriptor (-1 when none), for a lock on the file; it stays the file's own.
  int descriptor() const { return fd_; }
  // Empties a regular file and writes from its start; a device or a FIFO has nothing to empty.
  // Returns 0 or the errno.
  [[nodiscard]] int truncate();

  // Buffered write. Returns 0 or the first error met so far (errors stick:
  // once a write failed, every later call returns that status).
  [[nodiscard]] int write(std::string_view bytes);
  [[nodiscard]] int write(const void* data, std::size_t size) {
    return write(std::string_view(static_cast<const char*>(data), size));
  }
  // Writes the buffer out. Returns 0 or the first error.
  [[nodiscard]] int flush();
  // flush() and fsync(2): the bytes are on the device when it returns 0.
  [[nodiscard]] int sync();
  // flush() and close(2). Returns 0 or the first error of the file's life.
  [[nodiscard]] int close();

 private:
  int writeOut(const char* data, std::size_t size);

  int fd_ = -1;
  int status_ = 0;
  std::vector<char> buffer_;
};

// Reads a whole file. With createIfMissing a missing file is created empty
// first (the settings files are opened that way). Returns 0 or an errno;
// openFailed tells whether the failure happened at opening.
[[nodiscard]] int readWholeFile(const std::string& path, bool createIfMissing, std::string& text,
                                bool& openFailed);

// True when the two paths name one file: the same device and inode when both exist (links
// followed), or, when neither exists, the same name in the same folder (the folders resolved).
// So an output that is about to be created is still recognised as another path not yet
// created, such as a history's ".tmp".
bool sameFile(const std::string& a, const std::string& b);

// rename(2). Returns 0 or the errno.
[[nodiscard]] int renameFile(const std::string& from, const std::string& to);

// The running program's own file (/proc/self/exe), by which a program finds what is installed
// beside it; "" when it cannot be read.
std::string ownExecutablePath();

// fsync(2) of the directory that holds path, so a rename in it is durable.
// Returns 0 or the errno.
[[nodiscard]] int syncDirectoryOf(const std::string& path);

// Ends the writing of temporary, a stand-in for path: when status (the writing's so far) is 0,
// syncs temporary to the disk, closes it, renames it over path and syncs the folder, so that
// path holds its old content or the whole new one whatever happens to the machine. After a
// failure temporary is removed and path is as it was (unless only the folder's sync failed).
// Returns 0 or the first failure's status.
[[nodiscard]] int commitReplacement(OutputFile& file, int status, const std::string& temporary,
                                    const std::string& path);

// Replaces path's content with content that way, through temporary.
[[nodiscard]] int replaceWholeFile(const std::string& path, const std::string& temporary,
                                   std::string_view content);

}  // namespace common
