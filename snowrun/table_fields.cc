/*
 * Reads tables of fixed-width columns line by line and leaves the meaning of a row to a callback.
 * readTableRows walks the file, and its callbacks can pick numbers out of the line with
 * tableField. Problems travel as text, with "" for success, and the first one ends the reading.
 */
#include "snowrun/table_fields.h"

#include <cstdlib>

#include "common/file_io.h"
#include "common/fixed_format.h"
#include "common/mod_errors.h"

namespace snowrun {

namespace {
constexpr int kLayersPerLine = 10;
}

bool tableField(const std::string& line, int k, double& value) {
  const auto width = static_cast<std::size_t>(common::kTableFieldWidth);
  const std::size_t from = static_cast<std::size_t>(k) * width;
  // The field must be there in full width: field 3 spans characters 30 to 39, so the line needs at
  // least 40.
  if (line.size() < from + width) return false;
  // The field is cut out first because neighbouring numbers may touch, and strtod on the whole
  // line would read on into the next one.
  const std::string text = line.substr(from, width);
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return end != text.c_str();
}

std::string readTableRows(
    const std::string& path, int linesPerRow,
    const std::function<std::string(const std::string& line, std::int64_t lineNumber)>& row) {
  common::InputFile file;
  if (const int status = file.open(path); status != 0) {
    return "cannot read " + path + ": " + common::statusText(status);
  }
  std::string line;
  for (int k = 0; k < linesPerRow; ++k) {
    if (file.readLine(line) != 0) return path + " has no header";
  }
  int status = 0;
  // A table that ends right after its header is valid and row is never called.
  while ((status = file.readLine(line)) == 0) {
    // The callback runs before the continuation lines are read, so lineNumber() still names the
    // first line of the row.
    if (std::string problem = row(line, file.lineNumber()); !problem.empty()) return problem;
    std::string continuation;
    for (int k = 1; k < linesPerRow; ++k) {
      if (file.readLine(continuation) != 0) return path + " ends inside a row";
    }
  }
  if (status != common::kEndOfFile) {
    return "cannot read " + path + ": " + common::statusText(status);
  }
  return "";
}

int resultLinesPerRow(int layersCount) {
  // Rounds up: 10 layers take 1 line, 11 take 1 + 10 / 10 = 2, and 21 take 3. Zero layers still
  // take the line with the other fields.
  return layersCount > kLayersPerLine ? 1 + (layersCount - 1) / kLayersPerLine : 1;
}

}  // namespace snowrun
