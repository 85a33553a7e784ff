// baruhist remap: a history carried over to a new station list. Entries pair with stations by
// position only, so a station list that changes (a station closed, one opened, the file sorted
// anew) needs its history rebuilt by station number, or every later run would give one
// station's snow to another.
#include <unistd.h>

#include <algorithm>
#include <map>

#include "barucalc/history.h"
#include "common/file_io.h"
#include "common/mod_errors.h"
#include "db2baru/station_numbers.h"
#include "tools/baruhist/commands.h"
#include "tools/baruhist/history_scan.h"

namespace baruhist {
namespace {

// The station numbers of a stations file, in order; a number listed twice is refused, as it
// would leave one of the two stations without its history. Returns "" or what is wrong.
std::string readStations(const std::string& path, std::vector<std::int32_t>& numbers) {
  std::vector<db2baru::ListedStation> stations;
  if (std::string problem = db2baru::readStationNumbers(path, stations); !problem.empty()) {
    return problem;
  }
  std::map<std::int32_t, std::int64_t> seen;
  for (const db2baru::ListedStation& station : stations) {
    if (const auto [at, added] = seen.emplace(station.number, station.line); !added) {
      return path + " lists station " + std::to_string(station.number) + " twice (lines " +
             std::to_string(at->second) + " and " + std::to_string(station.line) + ")";
    }
    numbers.push_back(station.number);
  }
  return "";
}

// Writes bytes to path through path.tmp, so the history appears whole or not at all.
int writeWhole(const std::string& path, const std::string& bytes) {
  return common::replaceWholeFile(path, path + ".tmp", bytes);
}

}  // namespace

int runRemap(const Options& options, std::ostream& out, std::ostream& err) {
  const std::string& oldStations = options.files[0];
  const std::string& newStations = options.files[1];
  const std::string& history = options.files[2];
  const std::string& newHistory = options.files[3];
  for (const std::string& input : {oldStations, newStations, history}) {
    if (common::sameFile(newHistory, input) || common::sameFile(newHistory + ".tmp", input)) {
      err << "baruhist: remap: " << newHistory << " is " << input
          << ", an input; write the new history to a file of its own\n";
      return kExitTrouble;
    }
  }
  std::vector<std::int32_t> before, after;
  for (auto [path, numbers] : {std::pair{&oldStations, &before}, std::pair{&newStations, &after}}) {
    if (std::string problem = readStations(*path, *numbers); !problem.empty()) {
      err << "baruhist: remap: " << problem << "\n";
      return kExitTrouble;
    }
  }

  HistoryScanner scanner;
  if (std::string problem = scanner.open(history); !problem.empty()) {
    err << "baruhist: remap: " << problem << "\n";
    return kExitTrouble;
  }
  std::map<std::int32_t, HistoryEntry> entries;
  for (const std::int32_t number : before) {
    HistoryEntry entry;
    const HistoryScanner::Step step = scanner.next(entry);
    if (step == HistoryScanner::kProblem) {
      err << "baruhist: remap: " << problemLine(history, scanner.problem()) << "\n";
      return kExitTrouble;
    }
    if (step == HistoryScanner::kEnd) {
      err << "baruhist: remap: " << history << " holds " << scanner.entriesRead()
          << " entries, fewer than the " << before.size() << " stations of " << oldStations << "\n";
      return kExitTrouble;
    }
    entries.emplace(number, std::move(entry));
  }

  std::string bytes;
  std::size_t kept = 0;
  for (std::size_t k = 0; k < after.size(); ++k) {
    const auto found = entries.find(after[k]);
    if (found == entries.end()) {
      // A station without history starts bare, as the model starts every station of a season.
      barucalc::appendHistoryEntry(bytes, 0, {});
      out << "new station " << after[k] << " (entry " << k + 1 << "): starts without snow\n";
      continue;
    }
    barucalc::appendHistoryEntry(bytes, found->second.storedDepth, found->second.profile);
    ++kept;
  }
  std::size_t removed = 0;
  for (std::size_t k = 0; k < before.size(); ++k) {
    if (std::find(after.begin(), after.end(), before[k]) != after.end()) continue;
    const HistoryEntry& entry = entries.at(before[k]);
    out << "removed station " << before[k] << " (entry " << k + 1 << " of " << history << ", "
        << std::max<std::int64_t>(entry.storedDepth, 0) << " cm of snow)\n";
    ++removed;
  }
  if (const int status = writeWhole(newHistory, bytes); status != 0) {
    err << "baruhist: remap: cannot write " << newHistory << ": " << common::statusText(status)
        << "\n";
    return kExitTrouble;
  }
  out << newHistory << ": " << after.size() << " entries: " << kept << " kept, "
      << after.size() - kept << " new, " << removed << " removed\n";
  return kExitOk;
}

}  // namespace baruhist
