#include "snowrun/cycle.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <vector>

#include "common/file_io.h"
#include "common/file_lock.h"
#include "common/mod_errors.h"
#include "db2baru/loadFromDB.h"
#include "snowrun/station_points.h"
#include "snowrun/stations.h"
#include "snowrun/summary.h"

namespace snowrun {
namespace {

constexpr const char* kRunbook = "docs/operations.md";

bool isExecutable(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

// A text value for a namelist: in apostrophes, an apostrophe inside doubled.
std::string quoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

std::string readText(const std::string& path) {
  std::string text;
  bool openFailed = false;
  if (common::readWholeFile(path, false, text, openFailed) != 0) text.clear();
  return text;
}

std::string termInput(const WorkDir& work, Term term) { return work.termDir(term) + "/input.txt"; }
std::string termResult(const WorkDir& work, Term term) {
  return work.termDir(term) + "/result.txt";
}

// Records of a satellite file: the lines after its header that hold something.
int satelliteRecords(const std::string& path) {
  common::InputFile file;
  if (file.open(path) != 0) return 0;
  std::string line;
  if (file.readLine(line) != 0) return 0;
  int records = 0;
  while (file.readLine(line) == 0) {
    if (line.find_first_not_of(" \t\r") != std::string::npos) ++records;
  }
  return records;
}

}  // namespace

std::string findPrograms(const Settings& settings, const std::string& self, Programs& programs) {
  std::vector<std::string> folders;
  if (!settings.programsDir.empty()) {
    folders = {settings.programsDir};
  } else {
    const std::string own = folderOf(self);
    folders = {own, own + "/../db2baru", own + "/../barucalc", own + "/../tools/baruhist",
               own + "/../meshfill"};
  }
  auto find = [&](const char* name) -> std::string {
    for (const std::string& folder : folders) {
      if (isExecutable(folder + "/" + name)) return folder + "/" + name;
    }
    return "";
  };
  programs.db2baru = find("db2baru");
  programs.barucalc = find("barucalc");
  programs.baruhist = find("baruhist");
  programs.meshfill = find("meshfill");
  std::vector<std::pair<const char*, const std::string*>> needed = {
      {"db2baru", &programs.db2baru}, {"barucalc", &programs.barucalc}};
  if (settings.products) needed.emplace_back("meshfill", &programs.meshfill);
  for (const auto& [name, path] : needed) {
    if (path->empty()) {
      return std::string("no program ") + name +
             (settings.programsDir.empty()
                  ? " beside snowrun (" + folderOf(self) + "); set PROGRAMSDIR"
                  : " in PROGRAMSDIR " + settings.programsDir);
    }
  }
  return "";
}

ExitStatus Cycle::ownFileFailed(const std::string& what, const std::string& path, int status) {
  log_.error(what + " " + path + ": " + common::statusText(status) +
             " (a full disk? see \"Disk full\" in " + kRunbook + ")");
  return kOwnFilesFailed;
}

ExitStatus Cycle::lock() {
  if (std::string problem = work_.prepare(); !problem.empty()) {
    log_.error(problem);
    return kOwnFilesFailed;
  }
  if (const int status = log_.open(work_.logFile()); status != 0) {
    log_.error("cannot append to " + work_.logFile() + ": " + common::statusText(status));
    return kOwnFilesFailed;
  }
  std::string holder, problem;
  switch (lock_.take(work_.lockFile(), holder, problem)) {
    case RunnerLock::Outcome::kTaken:
      return kDone;
    case RunnerLock::Outcome::kHeld:
      log_.error("another runner holds " + work_.lockFile() + " (pid " + holder +
                 "); nothing done");
      return kLocked;
    case RunnerLock::Outcome::kFailed:
      break;
  }
  log_.error(problem);
  return kOwnFilesFailed;
}

ExitStatus Cycle::lastCompleted(std::optional<Term>& last) {
  std::string problem;
  last = work_.readTermFile(work_.completedFile(), problem);
  if (!problem.empty()) {
    log_.error(problem + "; see \"State files\" in " + kRunbook);
    return kHistoryNeedsOperator;
  }
  return kDone;
}

ExitStatus Cycle::term(Term term, bool acceptOutage) {
  if (const ExitStatus status = lock(); status != kDone) return status;
  std::optional<Term> last;
  if (const ExitStatus status = lastCompleted(last); status != kDone) return status;
  const std::string name = formatTerm(term);
  if (last && term <= *last) {
    log_.error("term " + name + " is completed (the last completed term is " + formatTerm(*last) +
               "); to run it again: snowrun rerun " + name);
    return kTermRefused;
  }
  if (last && term != last->next()) {
    log_.error("term " + name + " is not the next term: " + formatTerm(last->next()) +
               " comes first; to run every term up to it: snowrun catchup --until " + name);
    return kTermRefused;
  }
  if (!last && settings_.firstTerm && term != *settings_.firstTerm) {
    log_.error("term " + name + " refused: the season starts at FIRSTTERM " +
               formatTerm(*settings_.firstTerm));
    return kTermRefused;
  }
  return runTerms(term, term, acceptOutage);
}

ExitStatus Cycle::catchup(std::optional<Term> until, bool acceptOutage, std::time_t now) {
  if (const ExitStatus status = lock(); status != kDone) return status;
  std::optional<Term> last;
  if (const ExitStatus status = lastCompleted(last); status != kDone) return status;
  if (!last && !settings_.firstTerm) {
    log_.error("no term is completed yet and FIRSTTERM is not set: nowhere to begin");
    return kUsageOrSettings;
  }
  const Term from = last ? last->next() : *settings_.firstTerm;
  if (!until) {
    until = lastDueTerm(now, settings_.timeZone, settings_.dueDelayMinutes);
    if (!until) {
      log_.error("TIMEZONE '" + settings_.timeZone + "' cannot convert the terms' times");
      return kUsageOrSettings;
    }
  }
  if (*until < from) {
    const auto due = dueAt(from, settings_.timeZone, settings_.dueDelayMinutes);
    log_.info("nothing to do: the last completed term is " +
              (last ? formatTerm(*last) : std::string("none")) + "; the next, " + formatTerm(from) +
              ", is due " + (due ? isoTime(*due) : std::string("later")));
    return kDone;
  }
  return runTerms(from, *until, acceptOutage);
}

ExitStatus Cycle::rerun(Term term, bool acceptOutage) {
  if (const ExitStatus status = lock(); status != kDone) return status;
  std::optional<Term> last;
  if (const ExitStatus status = lastCompleted(last); status != kDone) return status;
  const std::string name = formatTerm(term);
  if (!last || term > *last) {
    log_.error("term " + name +
               " is not completed, so there is nothing to run again; run it with " +
               "snowrun term or snowrun catchup");
    return kTermRefused;
  }
  if (!exists(work_.snapshotOf(term)) && !exists(work_.noHistoryMarkerOf(term))) {
    const auto kept = work_.snapshotTerms();
    log_.error("the history before " + name + " is no longer kept (SNAPSHOTSKEPT = " +
               std::to_string(settings_.snapshotsKept) + "); the earliest term that can be run " +
               "again is " + (kept.empty() ? std::string("none") : formatTerm(kept.front())));
    return kTermRefused;
  }
  // The later snapshots hold histories that the run again replaces: once gone, each later term
  // takes its snapshot afresh. They go before the state moves back, so that a runner killed in
  // between finds either the old season whole or the state moved back with no stale snapshot.
  const auto snapshots = work_.snapshotTerms();
  for (auto at = snapshots.rbegin(); at != snapshots.rend() && *at > term; ++at) {
    for (const std::string& path : {work_.snapshotOf(*at), work_.noHistoryMarkerOf(*at)}) {
      if (const int status = removeFile(path); status != 0) {
        return ownFileFailed("cannot remove", path, status);
      }
    }
  }
  if (const int status = replaceFile(work_.completedFile(), formatTerm(term.previous()) + "\n");
      status != 0) {
    return ownFileFailed("cannot write", work_.completedFile(), status);
  }
  log_.info("running " + name + " to " + formatTerm(*last) + " again from the history before " +
            name);
  return runTerms(term, *last, acceptOutage);
}

ExitStatus Cycle::products(Term term) {
  if (const ExitStatus status = lock(); status != kDone) return status;
  std::optional<Term> last;
  if (const ExitStatus status = lastCompleted(last); status != kDone) return status;
  if (!settings_.products) {
    log_.error("the settings ask for no products: set PRODUCTREGION, PRODUCTSPACING and " +
               std::string("PRODUCTEPS"));
    return kUsageOrSettings;
  }
  if (!last || term > *last) {
    log_.error("term " + formatTerm(term) + " is not completed: it has no result to grid");
    return kTermRefused;
  }
  return writeProducts(term);
}

// The products come from the last term a run completes: it is the analysis of the moment,
// and a catch-up of many terms is not held up gridding each of the earlier ones (any of them
// can be gridded afterwards with the products command).
ExitStatus Cycle::runTerms(Term from, Term until, bool acceptOutage) {
  std::optional<Term> completed;
  ExitStatus status = kDone;
  for (Term term = from; term <= until; term = term.next()) {
    status = runOne(term, acceptOutage);
    if (status != kDone) break;
    completed = term;
  }
  if (!completed || !settings_.products) return status;
  const ExitStatus written = writeProducts(*completed);
  return status != kDone ? status : written;
}

ExitStatus Cycle::writeProducts(Term term) {
  const std::string name = formatTerm(term), dir = work_.termDir(term);
  const std::string folder = work_.productsDir();
  if (const int status = makeFolders(folder); status != 0) {
    return ownFileFailed("cannot create the folder", folder, status);
  }
  const std::string points = dir + "/points.txt";
  int count = 0;
  if (std::string problem = writeStationPoints(termResult(work_, term), termInput(work_, term),
                                               settings_.layersCount, points, count);
      !problem.empty()) {
    log_.error("no products for " + name + ": " + problem);
    return kProductsFailed;
  }
  // Fewer than three places span no area: nothing to interpolate between.
  if (count < 3) {
    log_.error("no products for " + name + ": only " + std::to_string(count) +
               " stations with the term's weather");
    return kProductsFailed;
  }
  const ProductSettings& grid = *settings_.products;
  ExitStatus result = kDone;
  for (const char* format : {"nc", "tif"}) {
    const std::string product = folder + "/swe_" + name + "." + format;
    const std::string meshfillLog = dir + "/meshfill_" + format + ".log";
    std::string problem;
    // No data outside the stations' area, and no swe below 0 where the refined surface
    // overshoots between stations.
    const int made = runProgram(programs_.meshfill,
                                {"-R", grid.region, "-I", grid.spacing, "--clamp", "0", "--name",
                                 "swe", "--units", "mm", points, product, grid.eps},
                                dir, meshfillLog, problem);
    if (made != 0) {
      log_.error("no product " + product + ": " +
                 (made == -1 ? problem
                             : "meshfill ended with exit status " + std::to_string(made) +
                                   " (log: " + meshfillLog + ")") +
                 "; to write it again: snowrun products " + name);
      result = kProductsFailed;
    }
  }
  if (result == kDone) {
    log_.info("term " + name + ": products swe_" + name + ".nc and .tif in " + folder + " (" +
              std::to_string(count) + " stations)");
  }
  return result;
}

ExitStatus Cycle::checkStations(Term term, std::size_t& count) {
  std::vector<std::int32_t> numbers;
  if (std::string problem = readStationNumbers(settings_.stationsFile, numbers); !problem.empty()) {
    log_.error(problem);
    return kUsageOrSettings;
  }
  count = numbers.size();
  const std::string remap = "; to carry the history over to the new list: baruhist remap (see " +
                            std::string("\"Station changes\" in ") + kRunbook + ")";
  if (exists(work_.stampFile())) {
    std::vector<std::int32_t> stamped;
    if (!parseStamp(readText(work_.stampFile()), stamped)) {
      log_.error("the stations stamp " + work_.stampFile() + " cannot be read; see \"State " +
                 "files\" in " + kRunbook);
      return kHistoryNeedsOperator;
    }
    if (std::string difference = firstDifference(stamped, numbers); !difference.empty()) {
      log_.error("the stations file " + settings_.stationsFile +
                 " is not the list the history belongs to: " + difference + remap);
      return kStationsDiffer;
    }
    return kDone;
  }
  // No stamp: a new season, or a history the operator has just carried over to a new list.
  // Either way the history must hold one entry per station of the list it is stamped with.
  if (exists(work_.history())) {
    std::size_t entries = 0;
    if (std::string problem = countHistoryEntries(work_.history(), entries); !problem.empty()) {
      log_.error(problem + "; see \"State files\" in " + kRunbook);
      return kHistoryNeedsOperator;
    }
    if (entries != numbers.size()) {
      log_.error("the history " + work_.history() + " holds " + std::to_string(entries) +
                 " stations, the stations file " + std::to_string(numbers.size()) + remap);
      return kStationsDiffer;
    }
  }
  // A snapshot of this term means a run of it was interrupted with the old list, perhaps after
  // barucalc had replaced the history: the history to carry over is the snapshot, which only
  // the operator can do.
  if (exists(work_.snapshotOf(term)) || exists(work_.noHistoryMarkerOf(term))) {
    log_.error("a run of " + formatTerm(term) + " was interrupted before the station list " +
               "changed, so " + work_.history() + " may already hold that term; see \"Station " +
               "changes\" in " + kRunbook);
    return kHistoryNeedsOperator;
  }
  // The other snapshots belong to the old list: a term before the change cannot run again.
  for (const Term kept : work_.snapshotTerms()) {
    for (const std::string& path : {work_.snapshotOf(kept), work_.noHistoryMarkerOf(kept)}) {
      if (const int status = removeFile(path); status != 0) {
        return ownFileFailed("cannot remove", path, status);
      }
    }
  }
  if (const int status = replaceFile(work_.stampFile(), stampText(numbers)); status != 0) {
    return ownFileFailed("cannot write", work_.stampFile(), status);
  }
  log_.info("stamped the history with the " + std::to_string(numbers.size()) + " stations of " +
            settings_.stationsFile);
  return kDone;
}

ExitStatus Cycle::clearLeftTemporary(Term term) {
  const std::string temporary = work_.historyTemporary();
  if (!exists(temporary)) return kDone;
  const common::LockState state = common::lockStateOf(temporary, std::chrono::milliseconds(500));
  if (state == common::LockState::kGone) return kDone;
  std::string problem;
  const auto running = work_.readTermFile(work_.runningFile(), problem);
  // Only a ".tmp" that barucalc left when snowrun itself ran this very term and was stopped is
  // known to be nothing but an unfinished copy: the term is run again from its snapshot anyway.
  if (state == common::LockState::kFree && running && *running == term) {
    if (const int status = removeFile(temporary); status != 0) {
      return ownFileFailed("cannot remove", temporary, status);
    }
    log_.info("removed " + temporary + ", left by the interrupted run of " + formatTerm(term));
    return kDone;
  }
  const std::string why =
      state == common::LockState::kHeld
          ? "a barucalc outside this runner is still writing it"
          : "it was left by a run that stopped, not by snowrun's run of " + formatTerm(term);
  log_.error(temporary + " is in the way: " + why + "; look at it with baruhist check " +
             temporary + " and follow \"A .tmp history left behind\" in " + kRunbook);
  return kHistoryNeedsOperator;
}

ExitStatus Cycle::prepareHistory(Term term) {
  const std::string snapshot = work_.snapshotOf(term), none = work_.noHistoryMarkerOf(term);
  const std::string history = work_.history();
  if (exists(snapshot)) {
    if (const int status = copyFile(snapshot, history); status != 0) {
      return ownFileFailed("cannot restore the history from", snapshot, status);
    }
    log_.info("history restored from " + snapshot);
  } else if (exists(none)) {
    if (const int status = removeFile(history); status != 0) {
      return ownFileFailed("cannot remove", history, status);
    }
  } else if (exists(history)) {
    if (const int status = copyFile(history, snapshot); status != 0) {
      return ownFileFailed("cannot write the snapshot", snapshot, status);
    }
  } else if (const int status = replaceFile(none, ""); status != 0) {
    return ownFileFailed("cannot write", none, status);
  }
  return kDone;
}

ExitStatus Cycle::writeSettingsFiles(Term term, std::size_t stations) {
  const std::string dir = work_.termDir(term);
  const std::string when =
      "  YEAR = " + std::to_string(term.year()) + ", MONTH = " + std::to_string(term.month()) +
      ", DAY = " + std::to_string(term.day()) + ", HOUR = " + std::to_string(term.hour()) + ",\n";
  const std::string loader =
      "&DB2BARU\n" + when + "  STATIONSCOUNT = " + std::to_string(stations) +
      ",\n  DBNAME = " + quoted(settings_.dbName) + ", DBHOST = " + quoted(settings_.dbHost) +
      ", DBCODE = " + std::to_string(settings_.dbCode) +
      (settings_.dbPort ? ", DBPORT = " + std::to_string(*settings_.dbPort) : std::string()) +
      ",\n  FILENAME_STATIONSLONLAT = " + quoted(settings_.stationsFile) +
      ",\n  FILENAME_BARUIN = " + quoted(termInput(work_, term)) + "\n/\n";
  // Without a satellite pattern the satellite file is one that never exists, with no records.
  const std::string satellite = settings_.satellitePattern.empty()
                                    ? dir + "/no-satellite-data.txt"
                                    : satelliteFileOf(settings_.satellitePattern, term);
  const int records = satelliteRecords(satellite);
  if (!settings_.satellitePattern.empty() && records == 0) {
    log_.info("no satellite data for " + formatTerm(term) + " in " + satellite);
  }
  const std::string model = "&BARUCALC\n  POINTSCOUNT = " + std::to_string(stations) +
                            ", SATELLITEDATACOUNT = " + std::to_string(records) +
                            ", SWERHOLAYERSCOUNT = " + std::to_string(settings_.layersCount) +
                            ",\n" + when + "  FILENAME_HISTORY = " + quoted(work_.history()) +
                            ",\n  FILENAME_BARUIN = " + quoted(termInput(work_, term)) +
                            ",\n  FILENAME_BARURESULT = " + quoted(termResult(work_, term)) +
                            ",\n  FILENAME_SATELLITEDATA = " + quoted(satellite) + "\n/\n";
  for (const auto& [name, text] :
       {std::pair{"/db2baru.nl", loader}, std::pair{"/barucalc.nl", model}}) {
    if (const int status = replaceFile(dir + name, text); status != 0) {
      return ownFileFailed("cannot write", dir + name, status);
    }
  }
  return kDone;
}

ExitStatus Cycle::runOne(Term term, bool acceptOutage) {
  const std::string name = formatTerm(term), dir = work_.termDir(term);
  if (const int status = makeFolders(dir); status != 0) {
    return ownFileFailed("cannot create the folder", dir, status);
  }
  std::size_t stations = 0;
  if (const ExitStatus status = checkStations(term, stations); status != kDone) return status;
  if (const ExitStatus status = clearLeftTemporary(term); status != kDone) return status;
  if (const ExitStatus status = prepareHistory(term); status != kDone) return status;
  if (const int status = replaceFile(work_.runningFile(), name + "\n"); status != 0) {
    return ownFileFailed("cannot write", work_.runningFile(), status);
  }
  // What an earlier, interrupted run of the term wrote must not count for this one.
  for (const char* file : {"/input.txt", "/result.txt", "/summary.json"}) {
    if (const int status = removeFile(dir + file); status != 0) {
      return ownFileFailed("cannot remove", dir + file, status);
    }
  }
  if (const ExitStatus status = writeSettingsFiles(term, stations); status != kDone) return status;
  log_.info("term " + name + ": db2baru");

  TermSummary summary;
  summary.term = term;
  summary.stations = static_cast<int>(stations);
  std::string problem;
  const std::string loaderLog = dir + "/db2baru.log";
  const int loaded = runProgram(programs_.db2baru, {}, dir, loaderLog, problem);
  if (loaded == -1) {
    log_.error(problem);
    return kProgramFailed;
  }
  // Not one of the nine terms could be read: an outage, not a fault.
  constexpr int kLoaderReadNoTerm = db2baru::kNoTermRead;
  if (loaded != 0 && loaded != kLoaderReadNoTerm) {
    log_.error("db2baru for " + name + " ended with exit status " + std::to_string(loaded) +
               " (log: " + loaderLog + ")");
    return kProgramFailed;
  }
  summary.termsRead = loaded == 0 ? termsReadFromLog(readText(loaderLog)) : 0;
  if (loaded == 0) {
    if (problem = countModelInput(termInput(work_, term), summary); !problem.empty()) {
      log_.error("db2baru for " + name + " left no usable model input: " + problem);
      return kProgramFailed;
    }
  }
  const std::string summaryPath = dir + "/summary.json";
  summary.outage = isOutage(summary, settings_.outagePercent);
  if (summary.outage && (!acceptOutage || loaded != 0)) {
    log_.info(summaryLine(summary));
    if (const int status =
            replaceFile(summaryPath, summaryJson(summary, isoTime(std::time(nullptr))));
        status != 0) {
      return ownFileFailed("cannot write", summaryPath, status);
    }
    log_.warning("term " + name + " is an outage: " + std::to_string(summary.withReports) + " of " +
                 std::to_string(summary.stations) + " stations reported, " +
                 std::to_string(summary.termsRead) + " of 9 terms read; held, not computed (" +
                 (loaded != 0 ? "nothing to compute without a model input; see \"Outage\" in " +
                                    std::string(kRunbook)
                              : "to compute it all the same: --accept-outage") +
                 ")");
    return kOutageHeld;
  }
  if (summary.outage) {
    summary.outageAccepted = true;
    log_.warning("term " + name + " is an outage, computed as the operator asked");
  }

  log_.info("term " + name + ": barucalc");
  const std::string modelLog = dir + "/barucalc.log";
  const int computed = runProgram(programs_.barucalc, {}, dir, modelLog, problem);
  if (computed == -1) {
    log_.error(problem);
    return kProgramFailed;
  }
  if (computed != 0) {
    log_.error("barucalc for " + name + " ended with exit status " + std::to_string(computed) +
               " (log: " + modelLog + ")");
    return kProgramFailed;
  }
  if (problem = countResults(termResult(work_, term), settings_.layersCount, summary);
      !problem.empty()) {
    log_.error("barucalc for " + name + " left no usable result table: " + problem);
    return kProgramFailed;
  }
  log_.info(summaryLine(summary));
  if (const int status =
          replaceFile(summaryPath, summaryJson(summary, isoTime(std::time(nullptr))));
      status != 0) {
    return ownFileFailed("cannot write", summaryPath, status);
  }
  return finishTerm(term);
}

ExitStatus Cycle::finishTerm(Term term) {
  // The term counts as completed from this rename on, and from no earlier moment: killed before
  // it, the next runner restores the snapshot and runs the term again.
  if (const int status = replaceFile(work_.completedFile(), formatTerm(term) + "\n"); status != 0) {
    return ownFileFailed("cannot write", work_.completedFile(), status);
  }
  log_.info("term " + formatTerm(term) + " completed");
  pruneSnapshots(term);
  return kDone;
}

void Cycle::pruneSnapshots(Term term) {
  const std::int64_t oldestKept = term.hours - (settings_.snapshotsKept - 1) * kTermStepHours;
  for (const Term kept : work_.snapshotTerms()) {
    if (kept.hours >= oldestKept) break;
    // A snapshot left over is only disk space: the next prune takes it.
    (void)removeFile(work_.snapshotOf(kept));
    (void)removeFile(work_.noHistoryMarkerOf(kept));
  }
}

ExitStatus Cycle::status(std::ostream& out, std::time_t now) {
  std::string problem;
  const auto last = work_.readTermFile(work_.completedFile(), problem);
  out << "working folder:       " << work_.root() << "\n";
  if (!problem.empty()) out << "state file problem:   " << problem << "\n";
  out << "last completed term:  " << (last ? formatTerm(*last) : std::string("none")) << "\n";
  const auto due = lastDueTerm(now, settings_.timeZone, settings_.dueDelayMinutes);
  const std::optional<Term> next = last ? std::optional(last->next()) : settings_.firstTerm;
  if (due && next && *next <= *due) {
    out << "terms due:            " << (due->hours - next->hours) / kTermStepHours + 1 << " ("
        << formatTerm(*next) << " to " << formatTerm(*due) << ")\n";
  } else {
    out << "terms due:            0\n";
  }
  std::string holder;
  if (lockIsHeld(work_.lockFile(), holder)) {
    out << "lock:                 held by pid " << holder << "\n";
  } else {
    out << "lock:                 free\n";
  }
  const std::string temporary = work_.historyTemporary();
  if (exists(temporary)) {
    const auto state = common::lockStateOf(temporary, std::chrono::milliseconds(500));
    out << "history .tmp:         " << temporary
        << (state == common::LockState::kHeld ? " (a barucalc is writing it)\n"
                                              : " (left by a run that stopped)\n");
    if (!programs_.baruhist.empty()) {
      const std::string report = work_.stateDir() + "/baruhist-check.txt";
      runProgram(programs_.baruhist, {"check", temporary}, work_.root(), report, problem);
      out << "baruhist check says:  " << readText(report);
      (void)removeFile(report);
    }
    out << "what to do:           \"A .tmp history left behind\" in " << kRunbook << "\n";
  }
  // The last summaries, as the log has them.
  const std::string log = readText(work_.logFile());
  std::vector<std::string> summaries;
  for (std::size_t at = 0; at < log.size();) {
    std::size_t end = log.find('\n', at);
    if (end == std::string::npos) end = log.size();
    const std::string line = log.substr(at, end - at);
    if (line.find(" summary term ") != std::string::npos) summaries.push_back(line);
    at = end + 1;
  }
  out << "last summaries:\n";
  const std::size_t shown = std::min<std::size_t>(summaries.size(), 5);
  for (std::size_t k = summaries.size() - shown; k < summaries.size(); ++k) {
    out << "  " << summaries[k] << "\n";
  }
  return kDone;
}

}  // namespace snowrun
