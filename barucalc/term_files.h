// Where a term reads and writes, and the checks that keep a misnamed path or a second run from
// destroying the history: every file written is compared with every file read, and the new
// history, created exclusively and locked before the old history is opened, admits one run at
// a time from reading the history to replacing it.
#pragma once

#include <string>

#include "common/file_io.h"
#include "common/file_lock.h"
#include "common/mod_errors.h"

namespace barucalc {

struct TermPaths {
  std::string history;  // as set; errorMsg of the old history's failures
  bool historyIsLink = false;
  std::string historyFile;  // the file the history is in: the path, or where its link leads
  std::string newHistory;   // historyFile + ".tmp"
  std::string result;
  std::string meteoInput;
  std::string satellite;
};

// The paths of the run, from the settings. A history path that is a symbolic link is followed
// to its file: the new history is written beside that file and renamed over it, so the link
// stays a link.
// Returns 0, or kFileOpenError with errorMsg = the history path: for a link that leads nowhere
// (the errno; a history on a volume that is not mounted must not pass for a first run, which
// would start the season from nothing), or for a history that is not a regular file (EISDIR,
// kNotRegularFile).
common::ErrorKind resolveTermPaths(TermPaths& paths);

// Refuses a file the run writes (the new history, the history, the result) that is a file it
// reads (the settings, the model input, the satellite file, the history) or the new history:
// by name, and by device and inode, before anything is opened for writing.
// Returns 0, or kFileOpenError with errorMsg = the path to be written and errorCode = kSameFile;
// a line on standard error names both files.
common::ErrorKind checkOutputsAreNotInputs(const TermPaths& paths);

// Creates the new history, which must not exist yet, and locks it until the lock is released
// (after the rename) or the process ends. While it exists no other run can create it, and so
// none can replace the history under this one.
// Returns 0, or kFileOpenError with errorMsg = the new history's path and errorCode = the errno.
// When the new history exists already, a line on standard error tells whether a running
// barucalc holds it or a stopped run left it behind: the remedies differ.
common::ErrorKind createNewHistory(const TermPaths& paths, common::OutputFile& file,
                                   common::FileLock& lock);

// Opens the result file, creating it or emptying it. The file the path leads to is compared with
// the files the run reads and with the new history before it is emptied, as a link can lead
// where the names did not show.
// Returns 0, or kFileOpenError with errorMsg = the result path and errorCode = the errno or
// kSameFile (with a line on standard error).
common::ErrorKind openResult(const TermPaths& paths, const common::OutputFile& newHistory,
                             common::OutputFile& result);

}  // namespace barucalc
