// baruhist diff: which entries of two histories differ, and where first.
#include <algorithm>
#include <bit>
#include <cstdint>

#include "tools/baruhist/commands.h"
#include "tools/baruhist/history_scan.h"
#include "tools/baruhist/profile_summary.h"

namespace baruhist {
namespace {

// Values compare by their bits, as the files do: then "no entry differs"
// means byte-identical, NaNs included.
bool sameBits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// "" when the entries are the same, else what differs first.
std::string entryDifference(const HistoryEntry& a, const HistoryEntry& b) {
  std::string text;
  if (a.storedDepth != b.storedDepth) {
    text = "depth " + std::to_string(a.storedDepth) + " vs " + std::to_string(b.storedDepth);
  }
  const std::int64_t common = std::min(a.cells(), b.cells());
  for (std::int64_t cell = 1; cell <= common; ++cell) {
    if (sameBits(a.density(cell), b.density(cell)) && sameBits(a.mode(cell), b.mode(cell))) {
      continue;
    }
    if (!text.empty()) text += ", ";
    text += "cell " + std::to_string(cell) + ": density " + exactReal(a.density(cell)) + " vs " +
            exactReal(b.density(cell)) + ", mode " + exactReal(a.mode(cell)) + " vs " +
            exactReal(b.mode(cell));
    break;
  }
  return text;
}

// Reads what is left of the longer file, to count its entries and to find a
// defect in it. Returns false after reporting a defect.
bool countRest(HistoryScanner& history, std::ostream& err) {
  HistoryEntry entry;
  for (;;) {
    const HistoryScanner::Step step = history.next(entry);
    if (step == HistoryScanner::kEnd) return true;
    if (step == HistoryScanner::kProblem) {
      err << "baruhist: " << problemLine(history.path(), history.problem()) << '\n';
      return false;
    }
  }
}

}  // namespace

int runDiff(const Options& options, std::ostream& out, std::ostream& err) {
  HistoryScanner histories[2];
  for (int i = 0; i < 2; ++i) {
    if (std::string problem = histories[i].open(options.files[i]); !problem.empty()) {
      err << "baruhist: " << problem << '\n';
      return kExitTrouble;
    }
  }

  HistoryEntry entries[2];
  std::int64_t differing = 0;
  for (;;) {
    HistoryScanner::Step steps[2];
    for (int i = 0; i < 2; ++i) {
      steps[i] = histories[i].next(entries[i]);
      if (steps[i] == HistoryScanner::kProblem) {
        err << "baruhist: " << problemLine(histories[i].path(), histories[i].problem()) << '\n';
        return kExitTrouble;
      }
    }
    if (steps[0] == HistoryScanner::kEnd && steps[1] == HistoryScanner::kEnd) break;
    if (steps[0] == HistoryScanner::kEnd || steps[1] == HistoryScanner::kEnd) {
      const int longer = steps[0] == HistoryScanner::kEnd ? 1 : 0;
      const std::int64_t first = entries[longer].index;
      if (!countRest(histories[longer], err)) return kExitTrouble;
      const std::int64_t last = histories[longer].entriesRead();
      out << "entries " << first << " to " << last << ": only in " << options.files[longer] << '\n';
      differing += last - first + 1;
      break;
    }
    if (std::string difference = entryDifference(entries[0], entries[1]); !difference.empty()) {
      out << "entry " << entries[0].index << ": " << difference << '\n';
      ++differing;
    }
  }

  if (differing == 0) return kExitOk;
  const std::int64_t total = std::max(histories[0].entriesRead(), histories[1].entriesRead());
  out << differing << " of " << total << " entries differ\n";
  return kExitFound;
}

}  // namespace baruhist
