/*
 * Gathers numbers three at a time from a number reader and hands each full triple to the
 * triangulation, so line breaks play no part in where a point starts.
 */
#include "meshfill/point_file.h"

#include <string>

#include "meshfill/input_file.h"
#include "meshfill/line_reader.h"

namespace meshfill {

// On a failed open count keeps its old value; on a later error the points already added stay in
// the triangulation.
RunResult readSource(const char* path, Triangulation& triangulation, std::uint64_t& count) {
  using Status = NumberReader::Status;
  RunResult result{kSourceOpenError, ""};
  const File file = openForReading(path, result.cause);
  if (file == nullptr) return result;
  NumberReader numbers(file.get());
  count = 0;
  double point[3];
  int got = 0;  // of the point's three numbers
  for (;;) {
    const Status status = numbers.next(point[got]);
    if (status != Status::kNumber) {
      // The end is clean only between points: a file of 7 numbers adds two points, then fails with
      // got at 1.
      if (status == Status::kEnd && got == 0) return RunResult{};
      result.code = kSourceCorrupt;
      result.cause = status == Status::kEnd ? std::string(path) + ": ends inside a point, after " +
                                                  std::to_string(got) + " of its 3 numbers"
                                            : readCause(path, numbers, status);
      return result;
    }
    if (++got == 3) {
      triangulation.addPoint(point[0], point[1], point[2]);
      ++count;
      got = 0;
    }
  }
}

}  // namespace meshfill
