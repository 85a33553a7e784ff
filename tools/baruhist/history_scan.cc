/*
 * Reads a history file front to back, one entry per call, and turns whatever stops it into a
 * message with a place. A successful open comes first, then next is called until it returns
 * something other than kEntry. offset_ and entriesRead_ move on only after a whole entry is read,
 * so a problem points at the start of the entry that failed, not at the byte where reading
 * stopped.
 */
#include "tools/baruhist/history_scan.h"

#include <cstring>

#include "barucalc/history.h"
#include "common/mod_errors.h"

namespace baruhist {

std::string problemLine(const std::string& path, const HistoryProblem& problem) {
  return path + ": entry " + std::to_string(problem.entry) + " at byte " +
         std::to_string(problem.offset) + ": " + problem.what;
}

// Resets the position and the count, so one scanner can be opened again on another file. path_ is
// set before the open is tried, so path() names the file even when it fails.
std::string HistoryScanner::open(const std::string& path) {
  path_ = path;
  offset_ = 0;
  entriesRead_ = 0;
  // A FIFO would hold the open until a writer came: refused without waiting.
  const int status = file_.openRegular(path);
  if (status == common::kNotRegularFile) return path + ": not a regular file";
  if (status != 0) return path + ": cannot open: " + std::strerror(status);
  return "";
}

HistoryScanner::Step HistoryScanner::fault(std::int64_t offset, std::string what) {
  // entriesRead_ counts complete entries, so the failing one is the next: after two good entries
  // the problem names entry 3.
  problem_ = {entriesRead_ + 1, offset, std::move(what)};
  return kProblem;
}

HistoryScanner::Step HistoryScanner::next(HistoryEntry& entry) {
  const std::int64_t left = file_.bytesLeft();
  if (left == 0) return kEnd;
  const auto depthBytes = static_cast<std::int64_t>(barucalc::kHistoryDepthBytes);
  const auto cellBytes = static_cast<std::int64_t>(barucalc::kHistoryCellBytes);
  // A negative count passes this check and is left to the reader.
  if (left > 0 && left < depthBytes) {
    return fault(offset_, "the file ends inside the depth (" + std::to_string(left) + " of " +
                              std::to_string(depthBytes) + " bytes)");
  }

  std::int32_t depth = 0;
  std::int32_t stored = 0;
  // stored receives the depth as written in the file, for messages and storedDepth; depth is the
  // one that gives the number of cells.
  const int kind = barucalc::readHistoryEntry(file_, path_, depth, entry.profile, &stored);
  if (kind == common::kMemoryError) {
    return fault(offset_, "depth " + std::to_string(stored) + ": no memory for the profile");
  }
  if (kind != common::kNoError) {
    const std::int32_t status = common::errorCode;
    // The reader refuses a depth longer than the bytes behind it before it
    // reads or allocates anything.
    if (status == common::kCorrupt) {
      const std::int64_t behind = left - depthBytes;
      if (behind <= 0) {
        return fault(offset_, "depth " + std::to_string(stored) + " has no profile behind it");
      }
      // cellBytes is 64 bits wide, so the product holds even for the largest depth: 16 *
      // 2147483647 = 34359738352.
      return fault(offset_, "depth " + std::to_string(stored) + " needs " +
                                std::to_string(cellBytes * stored) + " bytes of profile, only " +
                                std::to_string(behind) + " follow");
    }
    // Only a file that shrinks while we read it ends where its size said it would not.
    if (status == common::kEndOfFile) {
      return fault(offset_, "the file ended while the entry was read (is it being written?)");
    }
    return fault(offset_, std::string("read error: ") +
                              (status > 0 ? std::strerror(status) : "unexpected status"));
  }

  entry.index = ++entriesRead_;
  entry.offset = offset_;
  entry.storedDepth = stored;
  // Uses depth, not stored: a stored -3 at byte 40 has no cells, so the next entry starts at 44.
  offset_ += depthBytes + cellBytes * depth;
  return kEntry;
}

}  // namespace baruhist
