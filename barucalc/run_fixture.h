// For the tests of the whole program: a term laid out in a temporary directory, run as the
// built binary (where exit status, output streams and files matter) or as run() in-process
// (for sweeps, and for failures only a test hook can provoke).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/missing_value.h"
#include "common/testing/run_program.h"
#include "common/testing/test_support.h"

#ifndef BARUCALC_PROGRAM
#error "BARUCALC_PROGRAM must name the built program"
#endif

namespace barucalc::test {

// A run of the built program or of run() in-process: the exit status (128 + signal for a
// program a signal ended), standard output and standard error.
using common::testing::Outcome;

struct Entry {
  std::int32_t depth;
  std::vector<double> profile;
};

std::string historyBytes(const std::vector<Entry>& entries);
// Reads count entries and expects nothing after them.
std::vector<Entry> historyEntries(const std::string& path, int count);

// One record of the model input for station id, at lon 30 + id, lat 60.5.
std::string record(int id, double depth, double maxT, double averageT, double p24 = 0,
                   double srcSwe = common::kMissingValue, double srcRho = common::kMissingValue,
                   double height = 150);

using common::testing::lastLine;

struct TermSettings {
  int points = 1;
  int layers = 1;
  std::string history = "history.bin";
  std::string input = "baru.in";
  std::string result = "result.txt";
  std::string satellite = "sat.txt";
};
std::string settingsText(const TermSettings& settings);

class RunTest : public ::testing::Test {
 protected:
  void settings(int points, int layers, const std::string& result = "result.txt") {
    settings({.points = points, .layers = layers, .result = result});
  }
  void settings(const TermSettings& settings);
  void input(const std::string& records);
  std::string file(const std::string& name) const { return dir_.file(name); }

  // Runs the built program in the directory. A program that hangs is ended after a minute
  // (status 128 + SIGKILL).
  Outcome runProgram(std::optional<std::uint64_t> fileSizeLimit = std::nullopt);
  Outcome runInProcess();

  // After a stopped run: one error line, the old history as it was, the ".tmp" left.
  void expectStopped(const Outcome& outcome, int kind, const std::string& line,
                     const std::string& oldHistory);

  common::testing::TempDir dir_;
  common::testing::TempDir logDir_;  // for what a test keeps outside the term's directory
};

}  // namespace barucalc::test
