// Test fixtures: history bytes built from a table of entries, and a run of
// baruhist with its output captured.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace baruhist::testing {

struct Cell {
  double density = 0.0;
  double mode = 0.0;
};

struct EntrySpec {
  std::int32_t depth = 0;   // written as given
  std::vector<Cell> cells;  // written as given: fewer than depth makes a cut profile
};

// The bytes of a history holding the entries in order, each coded as the
// model writes it.
std::string historyBytes(std::initializer_list<EntrySpec> entries);

// An entry whose depth matches its cells.
EntrySpec entry(std::initializer_list<Cell> cells);

struct Outcome {
  int status = 0;
  std::string out;
  std::string err;
};

// Runs baruhist with the arguments (program name left out).
Outcome runTool(std::initializer_list<std::string> args);

}  // namespace baruhist::testing
