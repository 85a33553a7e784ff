// For the tests of the whole program: a term laid out in a temporary directory, run as the
// built binary (where exit status, output streams and files matter) or as run() in-process
// (for sweeps, and for failures only a test hook can provoke).
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/testing/test_support.h"

#ifndef BARUCALC_PROGRAM
#error "BARUCALC_PROGRAM must name the built program"
#endif

namespace barucalc::test {

struct Outcome {
  int status;  // exit status, or 128 + signal
  std::string output;
  std::string errors;  // standard error
};

struct Entry {
  std::int32_t depth;
  std::vector<double> profile;
};

std::string historyBytes(const std::vector<Entry>& entries);
// Reads count entries and expects nothing after them.
std::vector<Entry> historyEntries(const std::string& path, int count);

// One record of the model input: id, lon, lat, height, depth, maxT, averageT,
// p24, given swe, given density.
std::string record(int id, double depth, double maxT, double averageT, double p24 = 0,
                   double srcSwe = -9999, double srcRho = -9999, double height = 150);

std::string lastLine(const std::string& text);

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

  // Runs the built program in the directory; its output streams go to files outside it. A
  // program that hangs is ended after a minute (status 128 + SIGALRM).
  Outcome runProgram(std::optional<rlim_t> fileSizeLimit = std::nullopt);
  Outcome runInProcess();

  // After a stopped run: one error line, the old history as it was, the ".tmp" left.
  void expectStopped(const Outcome& outcome, int kind, const std::string& line,
                     const std::string& oldHistory);

  common::testing::TempDir dir_;
  common::testing::TempDir logDir_;
};

}  // namespace barucalc::test
