/*
 * Builds history contents in memory and runs the tool in process, so tests need no stored history
 * and no child process.
 */
#include "tools/baruhist/testing/fixtures.h"

#include <sstream>
#include <vector>

#include "barucalc/history.h"
#include "tools/baruhist/run.h"

namespace baruhist::testing {

std::string historyBytes(std::initializer_list<EntrySpec> entries) {
  std::string bytes;
  // Sized for a double and reused for the depth, of which only the first kHistoryDepthBytes are
  // appended.
  unsigned char buffer[barucalc::kHistoryValueBytes];
  for (const EntrySpec& spec : entries) {
    barucalc::encodeInt32(spec.depth, buffer);
    bytes.append(reinterpret_cast<const char*>(buffer), barucalc::kHistoryDepthBytes);
    for (const Cell& cell : spec.cells) {
      for (double value : {cell.density, cell.mode}) {
        barucalc::encodeDouble(value, buffer);
        bytes.append(reinterpret_cast<const char*>(buffer), barucalc::kHistoryValueBytes);
      }
    }
  }
  return bytes;
}

EntrySpec entry(std::initializer_list<Cell> cells) {
  // The cells are copied into the vector, so the result can outlive the caller's braced list.
  return {static_cast<std::int32_t>(cells.size()), cells};
}

Outcome runTool(std::initializer_list<std::string> args) {
  const std::vector<std::string> arguments(args);
  std::ostringstream out;
  std::ostringstream err;
  Outcome outcome;
  outcome.status = runBaruhist(arguments, out, err);
  outcome.out = out.str();
  outcome.err = err.str();
  return outcome;
}

}  // namespace baruhist::testing
