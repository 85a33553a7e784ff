/*
 * Looks after the files of the working folder: creating folders, replacing, copying and removing
 * files, and reading terms back from file contents and names. The file functions return 0 or an
 * error status, which the WorkDir methods turn into text with the path. New content goes to a name
 * ending in .new beside its target first. prepare can be repeated on an existing folder.
 */
#include "snowrun/work_dir.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "common/file_io.h"
#include "common/mod_errors.h"

namespace snowrun {

bool exists(const std::string& path) {
  struct stat info {};
  // lstat does not follow links, so a link whose target is gone still counts as existing.
  return ::lstat(path.c_str(), &info) == 0;
}

int makeFolders(const std::string& path) {
  // Creates the parents from left to right: "a/b" makes "a", then "a/b". Starting at 1 skips a
  // leading slash, which would give an empty name.
  for (std::size_t at = 1; at <= path.size(); ++at) {
    if (at != path.size() && path[at] != '/') continue;
    const std::string part = path.substr(0, at);
    if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return errno;
  }
  struct stat info {};
  // mkdir also reports EEXIST for a plain file, so the end result is checked here. stat follows
  // links, so a link to a folder is accepted. An empty path fails here too.
  if (::stat(path.c_str(), &info) != 0) return errno;
  return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

int replaceFile(const std::string& path, const std::string& content) {
  return common::replaceWholeFile(path, path + ".new", content);
}

int copyFile(const std::string& from, const std::string& to) {
  common::InputFile input;
  if (const int status = input.open(from); status != 0) return status;
  const std::string temporary = to + ".new";
  common::OutputFile output;
  int status = output.open(temporary, common::WriteMode::kTruncate);
  if (status != 0) return status;
  char buffer[1 << 16];
  for (;;) {
    const std::int64_t left = input.bytesLeft();
    if (left == 0) break;
    const std::size_t size =
        left < 0 ? 1 : static_cast<std::size_t>(std::min<std::int64_t>(left, sizeof buffer));
    status = input.readExactly(buffer, size);
    if (status == common::kEndOfFile) {
      status = 0;
      break;
    }
    if (status == 0) status = output.write(buffer, size);
    if (status != 0) break;
  }
  // Called after a failed read or write as well, with the status telling whether the copy is
  // complete.
  return common::commitReplacement(output, status, temporary, to);
}

int removeFile(const std::string& path) {
  // A file that is already gone counts as removed, so the call can be repeated. The folder is
  // synced only when an entry really went away.
  if (::unlink(path.c_str()) != 0) return errno == ENOENT ? 0 : errno;
  return common::syncDirectoryOf(path);
}

std::string WorkDir::prepare() const {
  for (const std::string& folder : {root_, stateDir(), snapshotsDir(), root_ + "/terms"}) {
    if (const int status = makeFolders(folder); status != 0) {
      return "cannot create the folder " + folder + ": " + common::statusText(status);
    }
  }
  return "";
}

std::optional<Term> WorkDir::readTermFile(const std::string& path, std::string& problem) const {
  // nullopt has two meanings, and problem tells them apart: empty when there is no such file,
  // filled when it cannot be read or holds no term.
  problem.clear();
  if (!exists(path)) return std::nullopt;
  std::string text;
  bool openFailed = false;
  if (const int status = common::readWholeFile(path, false, text, openFailed); status != 0) {
    problem = "cannot read " + path + ": " + common::statusText(status);
    return std::nullopt;
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  const auto term = parseTerm(text);
  if (!term) problem = path + " holds '" + text + "', not a term YYYYMMDDHH";
  return term;
}

std::vector<Term> WorkDir::snapshotTerms() const {
  std::vector<Term> terms;
  DIR* dir = ::opendir(snapshotsDir().c_str());
  if (dir == nullptr) return terms;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    // Ten digits plus the ending give 14 or 15 characters. The exact length keeps out leftovers
    // such as 2023022700.bin.new.
    const bool snapshot = (name.size() == 14 && name.ends_with(".bin")) ||
                          (name.size() == 15 && name.ends_with(".none"));
    if (!snapshot) continue;
    if (const auto term = parseTerm(name.substr(0, 10))) {
      // A term may have both a .bin and a .none file and is still listed once.
      if (std::find(terms.begin(), terms.end(), *term) == terms.end()) terms.push_back(*term);
    }
  }
  ::closedir(dir);
  // readdir promises no order, so the terms are sorted from oldest to newest.
  std::sort(terms.begin(), terms.end());
  return terms;
}

}  // namespace snowrun
