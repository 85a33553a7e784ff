// Opening the point and grid files, and the words of the causes a failed file step gives. Both
// inputs (and, for its system errors, the destination) fail alike, so their messages come from
// one place.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "meshfill/line_reader.h"

namespace meshfill {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Opens a regular file for reading; anything else (a directory, a FIFO, a device) counts as a
// file that cannot be opened. The open does not wait: a FIFO without a writer, or a device that
// waits for a line, would otherwise hold the run at the open for ever. Without a file, cause
// tells why.
File openForReading(const char* path, std::string& cause);

// The size of an open file; 0 when it cannot be told.
std::uint64_t fileSize(std::FILE* file);

// The cause of a failed system call on the file at path, as the system words it. Safe to call
// beside another thread.
std::string systemCause(const char* path, int error);

// A token for a message: in quotes, cut to a few dozen bytes (not inside a character of
// several), control characters shown as '?', so that the message stays one short line.
std::string quoted(std::string_view text);

// The cause of a point or grid file's read that stopped at status, neither kNumber nor kEnd
// (whose cause depends on what was being read). name, when given, names the number refused.
std::string readCause(const char* path, const NumberReader& numbers, NumberReader::Status status,
                      std::string_view name = {});

}  // namespace meshfill
