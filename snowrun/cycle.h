// The operational cycle: runs db2baru and barucalc for one term after another in a working
// folder whose state survives a kill anywhere (see work_dir.h), refuses what would corrupt the
// season's history, and holds a term whose reports did not come.
#pragma once

#include <ctime>
#include <optional>
#include <ostream>
#include <string>

#include "snowrun/log.h"
#include "snowrun/processes.h"
#include "snowrun/settings.h"
#include "snowrun/term.h"
#include "snowrun/work_dir.h"

namespace snowrun {

// snowrun's exit statuses, one per outcome an operator or a monitor acts on.
enum ExitStatus : int {
  kDone = 0,                  // every term asked for is completed (or none was due)
  kOwnFilesFailed = 1,        // a file of the working folder could not be written (disk full?)
  kUsageOrSettings = 2,       // bad command line, settings file or stations file
  kLocked = 3,                // another runner holds the lock (its pid is named)
  kTermRefused = 4,           // not the term right after the last completed one
  kStationsDiffer = 5,        // the stations file differs from the history's stamp
  kProgramFailed = 6,         // db2baru or barucalc failed (named, with status and log)
  kOutageHeld = 7,            // too few reports: the term is held, not completed
  kHistoryNeedsOperator = 8,  // a ".tmp" history or a state file that a person must look at
  kProductsFailed = 9,        // the terms are completed, but the last one's products are not
};

struct Programs {
  std::string db2baru;
  std::string barucalc;
  std::string baruhist;  // may be empty: status then says less
  std::string meshfill;  // needed only when the settings ask for products
};

// Finds the programs: PROGRAMSDIR; else the folder of snowrun itself (installed); else the
// build tree's sibling folders. Returns "" or what is missing.
[[nodiscard]] std::string findPrograms(const Settings& settings, const std::string& self,
                                       Programs& programs);

class Cycle {
 public:
  Cycle(const Settings& settings, const Programs& programs, Log& log)
      : settings_(settings), programs_(programs), work_(settings.workDir), log_(log) {}

  ExitStatus term(Term term, bool acceptOutage);
  ExitStatus catchup(std::optional<Term> until, bool acceptOutage, std::time_t now);
  ExitStatus rerun(Term term, bool acceptOutage);
  // Writes the gridded products of a completed term again.
  ExitStatus products(Term term);
  // Writes the report to out; takes no lock and changes nothing.
  ExitStatus status(std::ostream& out, std::time_t now);

 private:
  ExitStatus lock();
  ExitStatus lastCompleted(std::optional<Term>& last);
  ExitStatus runTerms(Term from, Term until, bool acceptOutage);
  ExitStatus runOne(Term term, bool acceptOutage);
  ExitStatus checkStations(Term term, std::size_t& count);
  ExitStatus clearLeftTemporary(Term term);
  ExitStatus prepareHistory(Term term);
  ExitStatus writeSettingsFiles(Term term, std::size_t stations);
  ExitStatus finishTerm(Term term);
  ExitStatus writeProducts(Term term);
  ExitStatus ownFileFailed(const std::string& what, const std::string& path, int status);
  void pruneSnapshots(Term term);

  Settings settings_;
  Programs programs_;
  WorkDir work_;
  Log& log_;
  RunnerLock lock_;
};

}  // namespace snowrun
