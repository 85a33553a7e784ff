/*
 * Works out the paths of one term's files and opens its two outputs without destroying anything
 * the run still needs. resolveTermPaths() comes first, as the other functions read the TermPaths
 * it fills. Outputs are then compared with inputs by path, the new history is created exclusively,
 * and the result file is opened last, because openResult() compares it with the new history
 * already open. Failures are returned through fail(); the cases that need explaining also get a
 * message on stderr.
 */
#include "barucalc/term_files.h"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <optional>

#include "barucalc/mod_settings.h"
#include "common/mod_errors.h"

namespace barucalc {
namespace {

using common::fail;

// Holds a reference, so the string must outlive it; that is why callers first copy kSettingsPath
// into a local string.
struct NamedPath {
  const std::string& path;
  const char* what;
};

// The message promises that nothing was written, so call this only before an output has been
// truncated.
common::ErrorKind refuseSameFile(const NamedPath& written, const NamedPath& read) {
  std::cerr << "barucalc: the " << written.what << " " << written.path
            << " is the same file as the " << read.what << " " << read.path
            << "; nothing was written\n";
  return fail(common::kFileOpenError, common::kSameFile, written.path);
}

// How long a new history found without its lock is watched before it counts as abandoned: its
// run may have created it an instant ago and be about to lock it.
constexpr std::chrono::milliseconds kLockPatience(300);

// Only prints; the caller still returns the EEXIST failure. kGone shares the message of kHeld
// because the file can vanish between the failed creation and this look.
void explainExistingNewHistory(const TermPaths& paths) {
  const std::string& tmp = paths.newHistory;
  switch (common::lockStateOf(tmp, kLockPatience)) {
    case common::LockState::kHeld:
    case common::LockState::kGone:
      std::cerr << "barucalc: " << tmp
                << " belongs to another barucalc run that is still going (or has just ended): "
                   "this run changed nothing, and the history is that run's to replace\n";
      return;
    case common::LockState::kFree:
      std::cerr << "barucalc: " << tmp
                << " was left by a run that stopped before it finished (no running process "
                   "holds it), and "
                << paths.history
                << " is still the history of the last complete run: find out why that run "
                   "stopped, remove "
                << tmp << " and run the term again\n";
      return;
    case common::LockState::kUnknown:
      std::cerr << "barucalc: " << tmp
                << " exists, and whether a running barucalc holds it cannot be told here: if "
                   "none is running, a stopped run left it; then remove it and run the term "
                   "again\n";
      return;
  }
}

}  // namespace

// A history that does not exist yet is accepted: both lstat() and stat() fail and the path stays
// as set. A link whose target is missing is an error, since realpath() cannot resolve it.
common::ErrorKind resolveTermPaths(TermPaths& paths) {
  paths.history = settingPath(filename_history);
  paths.result = settingPath(filename_baruResult);
  paths.meteoInput = settingPath(filename_baruIn);
  paths.satellite = settingPath(filename_satelliteData);
  paths.historyIsLink = false;
  paths.historyFile = paths.history;
  struct stat info {};
  // lstat() looks at the link itself; stat() would follow it and never report one.
  if (::lstat(paths.history.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
    paths.historyIsLink = true;
    // Given a null buffer, realpath() allocates the result, which must be freed once copied.
    char* target = ::realpath(paths.history.c_str(), nullptr);
    if (target == nullptr) return fail(common::kFileOpenError, errno, paths.history);
    paths.historyFile = target;
    std::free(target);
  }
  // Built from the resolved path, so it lies beside the real file: a link to /data/h gives
  // /data/h.tmp, wherever the link is.
  paths.newHistory = paths.historyFile + ".tmp";
  // Looked at by name, so that neither a FIFO nor a device is opened, and before the new history
  // is created, so that such a mistake leaves nothing behind.
  if (::stat(paths.historyFile.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    return fail(common::kFileOpenError, S_ISDIR(info.st_mode) ? EISDIR : common::kNotRegularFile,
                paths.history);
  }
  return common::kNoError;
}

// Compares paths before any output is opened. The history counts as written too, so it may not be
// one of the inputs. It is not paired with the new history, whose name always differs by the added
// suffix.
common::ErrorKind checkOutputsAreNotInputs(const TermPaths& paths) {
  const std::string settings = kSettingsPath;
  const NamedPath settingsFile{settings, "settings file"};
  const NamedPath meteoInput{paths.meteoInput, "model input"};
  const NamedPath satellite{paths.satellite, "satellite file"};
  const NamedPath history{paths.historyFile, "history"};
  const NamedPath newHistory{paths.newHistory, "new history"};
  const NamedPath result{paths.result, "result file"};
  const struct {
    NamedPath written;
    NamedPath read;
  } kPairs[] = {
      {result, history},       {result, newHistory},       {result, meteoInput},
      {result, satellite},     {result, settingsFile},     {history, meteoInput},
      {history, satellite},    {history, settingsFile},    {newHistory, meteoInput},
      {newHistory, satellite}, {newHistory, settingsFile},
  };
  for (const auto& pair : kPairs) {
    if (pair.read.path.empty()) continue;  // no satellite file
    if (common::sameFile(pair.written.path, pair.read.path)) {
      return refuseSameFile(pair.written, pair.read);
    }
  }
  return common::kNoError;
}

common::ErrorKind createNewHistory(const TermPaths& paths, common::OutputFile& file,
                                   common::FileLock& lock) {
  // Exclusive creation is what keeps two runs apart: the second one gets EEXIST and leaves the
  // first one's file alone.
  const int status = file.open(paths.newHistory, common::WriteMode::kExclusive);
  if (status != 0) {
    if (status == EEXIST) explainExistingNewHistory(paths);
    return fail(common::kFileOpenError, status, paths.newHistory);
  }
  // The lock only tells other runs that this one is alive. Where the file system has no locks
  // the run is as safe without it; only another run's explanation is less sure.
  (void)lock.hold(file.descriptor());
  return common::kNoError;
}

// Repeats the comparison on the file actually opened, which also catches a result path that came
// to lead elsewhere after the check by path.
common::ErrorKind openResult(const TermPaths& paths, const common::OutputFile& newHistory,
                             common::OutputFile& result) {
  // Opened with its contents kept: if it turns out to be an input or a history, that file is still
  // whole when the run is refused.
  if (int status = result.open(paths.result, common::WriteMode::kKeep)) {
    return fail(common::kFileOpenError, status, paths.result);
  }
  const std::optional<common::FileId> opened = result.id();
  const std::string settings = kSettingsPath;
  const struct {
    std::optional<common::FileId> id;
    NamedPath read;
  } kOthers[] = {
      {newHistory.id(), {paths.newHistory, "new history"}},
      {common::fileIdOf(paths.historyFile), {paths.historyFile, "history"}},
      {common::fileIdOf(paths.meteoInput), {paths.meteoInput, "model input"}},
      {common::fileIdOf(paths.satellite), {paths.satellite, "satellite file"}},
      {common::fileIdOf(settings), {settings, "settings file"}},
  };
  for (const auto& other : kOthers) {
    // A file without an id cannot match, so an absent one is passed over.
    if (opened && other.id && *opened == *other.id) {
      return refuseSameFile({paths.result, "result file"}, other.read);
    }
  }
  // Emptied only now, after every comparison has passed; doing it earlier could wipe an input.
  if (int status = result.truncate()) return fail(common::kFileOpenError, status, paths.result);
  return common::kNoError;
}

}  // namespace barucalc
