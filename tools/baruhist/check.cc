// baruhist check: is the file a whole, sane history?
#include <cmath>
#include <optional>

#include "tools/baruhist/commands.h"
#include "tools/baruhist/history_scan.h"
#include "tools/baruhist/profile_summary.h"

namespace baruhist {
namespace {

// The model caps every cell at this density after a step.
constexpr double kMaxDensity = 700.0;

// The first cell value a finished run cannot have written, if any.
std::optional<HistoryProblem> firstBadValue(const HistoryEntry& entry) {
  for (std::int64_t cell = 1; cell <= entry.cells(); ++cell) {
    const std::string name = "cell " + std::to_string(cell);
    const double density = entry.density(cell);
    if (!std::isfinite(density)) {
      return HistoryProblem{entry.index, entry.densityOffset(cell),
                            name + " density " + exactReal(density) + " is not a finite number"};
    }
    if (density < 0.0 || density > kMaxDensity) {
      return HistoryProblem{entry.index, entry.densityOffset(cell),
                            name + " density " + exactReal(density) + " is outside 0 to 700 kg/m3"};
    }
    const double mode = entry.mode(cell);
    if (mode != 0.0 && mode != 1.0) {
      return HistoryProblem{entry.index, entry.modeOffset(cell),
                            name + " mode " + exactReal(mode) + " is neither 1.0 nor 0.0"};
    }
  }
  return std::nullopt;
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
