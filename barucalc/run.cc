#include "barucalc/run.h"

#include <algorithm>
#include <cerrno>
#include <iostream>
#include <string>

#include "barucalc/history.h"
#include "barucalc/loadMeteoData.h"
#include "barucalc/loadSatelliteData.h"
#include "barucalc/mod_commondata.h"
#include "barucalc/mod_settings.h"
#include "barucalc/result_table.h"
#include "barucalc/sweRhoCalculation.h"
#include "barucalc/term_files.h"
#include "common/alloc.h"
#include "common/file_io.h"
#include "common/file_lock.h"
#include "common/mod_errors.h"

namespace barucalc {

// The history stores each cell of the model's profile as the model holds it.
static_assert(kHistoryValuesPerCell == static_cast<std::size_t>(kValuesPerCell));

namespace {

using common::fail;

// Files open during a term. A stopped run lets the destructors close them:
// nothing is renamed or removed, so the old history stays as it was.
struct Files {
  common::FileLock newHistoryLock;  // declared first, so released last
  common::OutputFile newHistory;
  common::InputFile oldHistory;
  common::OutputFile result;
};

// Kinds 2 and 3 name failed opens and reads; a failed write, sync, close or
// rename is reported with the generic kind and the file's path.
common::ErrorKind writeFailed(int status, const std::string& path) {
  return fail(common::kOtherError, status, path);
}

// Only a missing file means "no history". Any other failure to open it (no
// permission, an I/O error, something that is not a file) must stop the run:
// rebuilding every station from nothing would silently throw the season's
// snow away. So must a missing file behind a link.
common::ErrorKind openOldHistory(common::InputFile& file, const TermPaths& paths) {
  historyExist = false;
  const int status = file.openRegular(paths.historyFile);
  common::errorCode = status;
  if (status == ENOENT && !paths.historyIsLink) return common::kNoError;
  if (status != 0) return fail(common::kFileOpenError, status, paths.history);
  historyExist = !file.atEnd();
  return common::kNoError;
}

// The term-file checks explain a refusal on standard error themselves (which
// two paths are one file, whose ".tmp" is in the way): the run adds no line.
common::ErrorKind explained(common::ErrorKind kind) {
  common::errorExplained = true;
  return kind;
}

common::ErrorKind allocateLayers() {
  if (sweRhoLayersCount < 1) return common::kNoError;
  if (common::ErrorKind kind = common::allocateArray(rhoByLayers, sweRhoLayersCount, "rhoByLayers"))
    return kind;
  return common::allocateArray(sweByLayers, sweRhoLayersCount, "sweByLayers");
}

// Bytes of one station, built in strings that keep their capacity from one
// station to the next.
struct StationBytes {
  std::string historyEntry;
  std::string resultRow;
};

// Where a station's cells are not what any run writes, say which.
std::string unsoundCell(const std::string& what, const char* item, std::int32_t station,
                        std::size_t cell) {
  return what + ": " + item + " " + std::to_string(station) + ", cell " + std::to_string(cell);
}

common::ErrorKind processStation(std::int32_t station, Files& files, const TermPaths& paths,
                                 StationBytes& bytes) {
  const std::size_t s = static_cast<std::size_t>(station - 1);
  snowDepth = roundedSnowDepth(data_snowDepth[s]);
  if (historyExist) {
    if (common::ErrorKind kind = readHistoryEntry(files.oldHistory, paths.history, snowDepthHistory,
                                                  snowDepthDataHistory)) {
      return kind;
    }
    // A value no run writes (a flipped bit, a foreign file) would be carried into every later
    // term; the history is refused instead, with the entry named.
    if (std::size_t cell = firstUnsoundCell(snowDepthDataHistory)) {
      return fail(common::kFileReadError, common::kCorrupt,
                  unsoundCell(paths.history, "entry", station, cell));
    }
  } else {
    snowDepthHistory = 0;
    if (common::ErrorKind kind =
            common::allocateArray(snowDepthDataHistory, 0, "snowDepthData_old"))
      return kind;
  }

  if (common::ErrorKind kind = sweRhoCalculation(station)) return kind;
  // The history entry is written from snowDepth and snowDepthData together;
  // a profile that does not match its depth would corrupt every later term.
  const std::size_t cells = static_cast<std::size_t>(std::max(snowDepth, 0));
  if (snowDepthData.size() != kHistoryValuesPerCell * cells) {
    return fail(common::kOtherError, 0, "snowDepthData");
  }
  // Nor may a value the next run would refuse; only absurd weather can make one (a
  // precipitation of -1e308 melts a pack to minus infinity).
  if (std::size_t cell = firstUnsoundCell(snowDepthData)) {
    return fail(common::kOtherError, common::kCorrupt,
                unsoundCell("snowDepthData", "station", station, cell));
  }
  bytes.historyEntry.clear();
  appendHistoryEntry(bytes.historyEntry, snowDepth, snowDepthData);
  if (int status = files.newHistory.write(bytes.historyEntry)) {
    return writeFailed(status, paths.newHistory);
  }
  freeArray(snowDepthDataHistory);
  freeArray(snowDepthData);

  bytes.resultRow.clear();
  appendResultRow(bytes.resultRow, data_stationNumbers[s], data_lon[s], data_lat[s], swe, rho,
                  sweByLayers, rhoByLayers);
  if (int status = files.result.write(bytes.resultRow)) return writeFailed(status, paths.result);
  return common::kNoError;
}

// The new history reaches the disk before it replaces the old one, and the
// rename itself is made durable; until the rename the old history is intact.
// The lock on the new history is kept to the end, so another run never finds
// it unlocked while this one still works on it.
common::ErrorKind finish(Files& files, const TermPaths& paths) {
  files.oldHistory.close();
  if (int status = files.newHistory.sync()) return writeFailed(status, paths.newHistory);
  if (int status = files.newHistory.close()) return writeFailed(status, paths.newHistory);
  if (int status = files.result.close()) return writeFailed(status, paths.result);
  if (int status = common::renameFile(paths.newHistory, paths.historyFile)) {
    return writeFailed(status, paths.history);
  }
  if (int status = common::syncDirectoryOf(paths.historyFile)) {
    return writeFailed(status, paths.history);
  }
  files.newHistoryLock.release();
  return common::kNoError;
}

common::ErrorKind runTerm() {
  if (common::ErrorKind kind = loadSettings()) return kind;
  if (common::ErrorKind kind = checkRunSettings()) return kind;
  if (common::ErrorKind kind = loadMeteoData()) return kind;
  if (common::ErrorKind kind = loadSatelliteData()) return kind;

  TermPaths paths;
  if (common::ErrorKind kind = resolveTermPaths(paths)) return kind;
  if (common::ErrorKind kind = checkOutputsAreNotInputs(paths)) return explained(kind);
  Files files;
  // The new history is taken before the old one is opened: a run that read the
  // history while another replaced it would replace the newer history with one
  // computed from the older, and a term would be lost without a word.
  if (common::ErrorKind kind = createNewHistory(paths, files.newHistory, files.newHistoryLock)) {
    return common::errorCode == EEXIST ? explained(kind) : kind;
  }
  if (common::ErrorKind kind = openOldHistory(files.oldHistory, paths)) return kind;
  std::cout << (historyExist ? "History exists!" : "History is empty!") << "\n\n";
  if (afterHistoryOpenedForTest()) afterHistoryOpenedForTest()();

  if (common::ErrorKind kind = allocateLayers()) return kind;
  if (common::ErrorKind kind = openResult(paths, files.newHistory, files.result)) {
    return common::errorCode == common::kSameFile ? explained(kind) : kind;
  }
  if (int status = files.result.write(resultHeader(sweRhoLayersCount))) {
    return writeFailed(status, paths.result);
  }
  std::cout << ">>> Swe, rho calculation...\n";
  StationBytes bytes;
  for (std::int64_t station = 1; station <= data_count; ++station) {
    if (common::ErrorKind kind =
            processStation(static_cast<std::int32_t>(station), files, paths, bytes)) {
      return kind;
    }
  }
  return finish(files, paths);
}

}  // namespace

void (*&afterHistoryOpenedForTest())() {
  static void (*hook)() = nullptr;
  return hook;
}

std::int32_t roundedSnowDepth(double depth) {
  const double shifted = depth >= 0.0 ? depth + 0.5 : depth - 0.5;
  // Written as a range test that NaN fails too.
  if (!(shifted > -2147483649.0 && shifted < 2147483648.0)) return -1;
  return static_cast<std::int32_t>(shifted);
}

common::ErrorKind run() {
  resetCommonData();
  common::clearError();
  std::cout << "\n>>> barucalc is started! v.0.115\n\n";
  const common::ErrorKind kind = runTerm();
  if (kind != common::kNoError) {
    common::printErrorInfo(kind);
    common::printErrorDetail("barucalc", kind);
    return kind;
  }
  std::cout << "\n>>> barucalc completed successfully!\n\n" << std::flush;
  return common::kNoError;
}

}  // namespace barucalc
