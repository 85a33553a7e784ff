// The fixed-width fields of the model input and the result table, as snowrun reads them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace snowrun {

// Field k (from 0) of a line of ten-character fields; false when it is not there or does not
// begin with a number (a value too wide for its field is written as stars).
[[nodiscard]] bool tableField(const std::string& line, int k, double& value);

// Reads the table at path: its header, then row after row, each of linesPerRow lines (the header
// as many), handing row the first line of each row and its line number; row returns "" or what
// is wrong with it. Returns "" or the first problem: the file cannot be read, has no header,
// ends inside a row, or row's.
[[nodiscard]] std::string readTableRows(
    const std::string& path, int linesPerRow,
    const std::function<std::string(const std::string& line, std::int64_t lineNumber)>& row);

// Lines a station takes in the result table: layers beyond ten go on lines of their own, in the
// header and in every row.
int resultLinesPerRow(int layersCount);

}  // namespace snowrun
