// baruhist check: is the file a whole, sane history?
#include <cmath>
#include <optional>

#include "barucalc/history.h"
#include "barucalc/mod_snowdepthconst.h"
#include "tools/baruhist/commands.h"
#include "tools/baruhist/history_scan.h"
#include "tools/baruhist/profile_summary.h"

namespace baruhist {
namespace {

// The first cell value a finished run cannot have written, if any: the model's own rule (a
// finite density no higher than the cap, below zero included; a mode of exactly 1.0 or 0.0),
// described.
std::optional<HistoryProblem> firstBadValue(const HistoryEntry& entry) {
  const std::int64_t cell = static_cast<std::int64_t>(barucalc::firstUnsoundCell(entry.profile));
  if (cell == 0) return std::nullopt;
  const std::string name = "cell " + std::to_string(cell);
  const double density = entry.density(cell);
  if (!std::isfinite(density)) {
    return HistoryProblem{entry.index, entry.densityOffset(cell),
                          name + " density " + exactReal(density) + " is not a finite number"};
  }
  if (density > barucalc::kMaxCellDensity) {
    return HistoryProblem{entry.index, entry.densityOffset(cell),
                          name + " density " + exactReal(density) + " is above 700 kg/m3"};
  }
  return HistoryProblem{entry.index, entry.modeOffset(cell),
                        name + " mode " + exactReal(entry.mode(cell)) + " is neither 1.0 nor 0.0"};
}

std::string counted(std::int64_t n, const char* one, const char* many) {
  return std::to_string(n) + ' ' + (n == 1 ? one : many);
}

}  // namespace

int runCheck(const Options& options, std::ostream& out, std::ostream& err) {
  HistoryScanner history;
  const std::string& path = options.files[0];
  if (std::string problem = history.open(path); !problem.empty()) {
    err << "baruhist: " << problem << '\n';
    return kExitTrouble;
  }
  // The model reads an empty file as no history at all, whatever it expects.
  if (history.bytesLeft() == 0) {
    out << path << ": empty, read as no history: every station starts without snow\n";
    return kExitOk;
  }

  HistoryEntry entry;
  std::int64_t cells = 0;
  double swe = 0.0;
  while (!options.stations || history.entriesRead() < *options.stations) {
    const HistoryScanner::Step step = history.next(entry);
    if (step == HistoryScanner::kEnd) break;
    if (step == HistoryScanner::kProblem) {
      out << problemLine(path, history.problem()) << '\n';
      return kExitFound;
    }
    if (std::optional<HistoryProblem> problem = firstBadValue(entry)) {
      out << problemLine(path, *problem) << '\n';
      return kExitFound;
    }
    cells += entry.cells();
    swe += summarizeProfile(entry.profile).swe;
  }

  if (options.stations && history.entriesRead() < *options.stations) {
    out << problemLine(
               path, {history.entriesRead() + 1, history.offset(),
                      "the file ends after " + counted(history.entriesRead(), "entry", "entries") +
                          ", " + std::to_string(*options.stations) + " expected"})
        << '\n';
    return kExitFound;
  }
  out << path << ": well formed: " << counted(history.entriesRead(), "entry", "entries") << ", "
      << counted(cells, "cell", "cells") << ", total swe " << plainReal(swe, 3) << " mm";
  // Asked for N stations, the model reads N entries and ignores the rest.
  if (const std::int64_t rest = history.bytesLeft(); rest > 0) {
    out << "; " << rest << " bytes after entry " << history.entriesRead() << " are not read";
  }
  out << '\n';
  return kExitOk;
}

}  // namespace baruhist
