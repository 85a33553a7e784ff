// The station records of a model input file, read one by one to pair them
// with history entries by position.
#pragma once

#include <cstdint>
#include <string>

#include "common/file_io.h"
#include "common/list_reader.h"

namespace baruhist {

struct StationRecord {
  std::int32_t id = 0;
  double lon = 0.0;
  double lat = 0.0;
};

class ModelInput {
 public:
  enum Step { kRecord, kEnd, kProblem };

  ModelInput() : reader_(file_) {}

  // Opens the file and skips its header line. Returns "" or a message line
  // naming the path.
  [[nodiscard]] std::string open(const std::string& path);

  // Reads the next record (free form, ten numbers). kEnd when no complete
  // record is left; kProblem with problem() for a malformed one.
  [[nodiscard]] Step next(StationRecord& record);

  const std::string& problem() const { return problem_; }

 private:
  common::InputFile file_;
  common::ListReader reader_;
  std::string path_;
  std::string problem_;
};

}  // namespace baruhist
