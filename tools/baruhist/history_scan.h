// Walks a history file entry by entry with barucalc's own reader, keeping the
// byte offset and index of every entry, so that every command can say exactly
// where a file goes wrong.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "barucalc/history.h"
#include "common/file_io.h"

namespace baruhist {

// One entry as the file holds it.
struct HistoryEntry {
  std::int64_t index = 0;        // 1-based position in the file
  std::int64_t offset = 0;       // byte offset of its depth field
  std::int32_t storedDepth = 0;  // as stored; a negative depth has no cells
  std::vector<double> profile;   // (density, mode) per cell from the surface down

  std::int64_t cells() const {
    return static_cast<std::int64_t>(profile.size() / barucalc::kHistoryValuesPerCell);
  }
  double density(std::int64_t cell) const { return profile[firstValue(cell)]; }
  double mode(std::int64_t cell) const { return profile[firstValue(cell) + 1]; }
  // Byte offsets of a cell's density and mode (cells count from 1).
  std::int64_t densityOffset(std::int64_t cell) const {
    return offset + static_cast<std::int64_t>(barucalc::kHistoryDepthBytes) +
           static_cast<std::int64_t>(barucalc::kHistoryCellBytes) * (cell - 1);
  }
  std::int64_t modeOffset(std::int64_t cell) const {
    return densityOffset(cell) + static_cast<std::int64_t>(barucalc::kHistoryValueBytes);
  }

 private:
  static std::size_t firstValue(std::int64_t cell) {
    return barucalc::kHistoryValuesPerCell * static_cast<std::size_t>(cell - 1);
  }
};

// Where and what: rendered as "PATH: entry I at byte B: WHAT".
struct HistoryProblem {
  std::int64_t entry = 0;
  std::int64_t offset = 0;
  std::string what;
};

std::string problemLine(const std::string& path, const HistoryProblem& problem);

class HistoryScanner {
 public:
  enum Step { kEntry, kEnd, kProblem };

  // Opens the file. Returns "" or a message line naming the path. Only a
  // regular file is accepted: its size is what bounds a corrupt depth before
  // anything is allocated.
  [[nodiscard]] std::string open(const std::string& path);

  // Reads the next entry. kEnd when the file ends cleanly between entries;
  // kProblem when it ends inside one or cannot be read (see problem()).
  [[nodiscard]] Step next(HistoryEntry& entry);

  const HistoryProblem& problem() const { return problem_; }
  const std::string& path() const { return path_; }
  // Offset of the next entry, which is the number of bytes read so far.
  std::int64_t offset() const { return offset_; }
  std::int64_t entriesRead() const { return entriesRead_; }
  std::int64_t bytesLeft() const { return file_.bytesLeft(); }

 private:
  Step fault(std::int64_t offset, std::string what);

  common::InputFile file_;
  std::string path_;
  std::int64_t offset_ = 0;
  std::int64_t entriesRead_ = 0;
  HistoryProblem problem_;
};

}  // namespace baruhist
