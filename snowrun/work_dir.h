// The working folder of a season, and the files that make its state survive a kill or a power
// loss:
//
//   history.bin              barucalc's history (history.bin.tmp while barucalc works)
//   state/completed          the last completed term (YYYYMMDDHH), replaced atomically
//   state/running            the term snowrun last started to run, replaced atomically
//   state/stations.stamp     the station numbers, in order, that the history belongs to
//   state/lock               held (flock) by the runner; holds its pid
//   snapshots/T.bin          the history as it was before term T
//   snapshots/T.none         term T began without a history
//   terms/T/                 settings, model input, result table, logs, summary.json of T
//                            (and points.txt, the stations the products are made from)
//   products/swe_T.nc, .tif  the gridded swe of T, when the settings ask for products
//   snowrun.log              every line snowrun wrote, timestamped
//
// Every file is replaced the same way: written beside its name, synced, renamed, and the
// folder synced, so a reader finds the old content or the new, never a part.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "snowrun/term.h"

namespace snowrun {

class WorkDir {
 public:
  explicit WorkDir(std::string root) : root_(std::move(root)) {}

  const std::string& root() const { return root_; }
  std::string history() const { return root_ + "/history.bin"; }
  std::string historyTemporary() const { return history() + ".tmp"; }
  std::string stateDir() const { return root_ + "/state"; }
  std::string completedFile() const { return stateDir() + "/completed"; }
  std::string runningFile() const { return stateDir() + "/running"; }
  std::string stampFile() const { return stateDir() + "/stations.stamp"; }
  std::string lockFile() const { return stateDir() + "/lock"; }
  std::string snapshotsDir() const { return root_ + "/snapshots"; }
  std::string snapshotOf(Term term) const {
    return snapshotsDir() + "/" + formatTerm(term) + ".bin";
  }
  std::string noHistoryMarkerOf(Term term) const {
    return snapshotsDir() + "/" + formatTerm(term) + ".none";
  }
  std::string termDir(Term term) const { return root_ + "/terms/" + formatTerm(term); }
  std::string logFile() const { return root_ + "/snowrun.log"; }
  std::string productsDir() const { return root_ + "/products"; }

  // Creates the folders that are missing. Returns "" or what failed.
  [[nodiscard]] std::string prepare() const;

  // The term in state/completed or state/running; nullopt when there is none. A file that
  // holds something else is reported through problem.
  std::optional<Term> readTermFile(const std::string& path, std::string& problem) const;

  // The terms that have a snapshot (either kind), in time order.
  std::vector<Term> snapshotTerms() const;

 private:
  std::string root_;
};

// Writes content to path durably and atomically (see above). Returns 0 or an errno.
[[nodiscard]] int replaceFile(const std::string& path, const std::string& content);

// Copies from to to durably and atomically. Returns 0 or an errno.
[[nodiscard]] int copyFile(const std::string& from, const std::string& to);

// Removes path (a missing file is no failure) and syncs its folder. Returns 0 or an errno.
[[nodiscard]] int removeFile(const std::string& path);

bool exists(const std::string& path);

// Creates the folder and its parents. Returns 0 or an errno.
[[nodiscard]] int makeFolders(const std::string& path);

}  // namespace snowrun
