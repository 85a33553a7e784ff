/*
 * Lays out one term as files in a temporary directory, runs it and checks what is left. A test
 * writes settings and input first, then calls runProgram for the built binary or runInProcess for
 * run(). Both work from that directory, so the relative paths in the settings resolve there, and
 * both give an Outcome that expectStopped can check.
 */
#include "barucalc/run_fixture.h"

#include <chrono>

#include "barucalc/history.h"
#include "barucalc/run.h"
#include "common/file_io.h"
#include "common/testing/model_input.h"

namespace barucalc::test {

using common::testing::fileExists;
using common::testing::readFile;
using common::testing::writeFile;

// Entries are joined with no header or separator: depth 3 with six profile values takes 4 + 6 * 8
// = 52 bytes.
std::string historyBytes(const std::vector<Entry>& entries) {
  std::string out;
  for (const Entry& e : entries) appendHistoryEntry(out, e.depth, e.profile);
  return out;
}

std::vector<Entry> historyEntries(const std::string& path, int count) {
  common::InputFile file;
  EXPECT_EQ(file.open(path), 0) << path;
  std::vector<Entry> entries(static_cast<std::size_t>(count));
  // A failed read is reported but does not end the loop, so callers can still index count entries.
  for (Entry& e : entries) EXPECT_EQ(readHistoryEntry(file, path, e.depth, e.profile), 0);
  EXPECT_TRUE(file.atEnd()) << "more entries than stations in " << path;
  return entries;
}

std::string record(int id, double depth, double maxT, double averageT, double p24, double srcSwe,
                   double srcRho, double height) {
  return common::testing::modelInputLine({.id = id,
                                          .lon = 30.0 + id,
                                          .lat = 60.5,
                                          .height = height,
                                          .depth = depth,
                                          .maxT = maxT,
                                          .averageT = averageT,
                                          .p24 = p24,
                                          .swe = srcSwe,
                                          .rho = srcRho});
}

std::string settingsText(const TermSettings& s) {
  return "&BARUCALC\n POINTSCOUNT = " + std::to_string(s.points) +
         ", SATELLITEDATACOUNT = 0, SWERHOLAYERSCOUNT = " + std::to_string(s.layers) +
         "\n YEAR = 2013, MONTH = 1, DAY = 15, HOUR = 6\n FILENAME_HISTORY = '" + s.history +
         "', FILENAME_BARUIN = '" + s.input + "'\n FILENAME_BARURESULT = '" + s.result +
         "', FILENAME_SATELLITEDATA = '" + s.satellite + "'\n/\n";
}

void RunTest::settings(const TermSettings& settings) {
  writeFile(dir_.file("barucalc.nl"), settingsText(settings));
}

void RunTest::input(const std::string& records) {
  writeFile(dir_.file("baru.in"), "header\n" + records);
}

Outcome RunTest::runProgram(std::optional<std::uint64_t> fileSizeLimit) {
  common::testing::RunOptions options{.directory = dir_.path(), .timeout = std::chrono::minutes(1)};
  options.limits.fileSizeBytes = fileSizeLimit;
  return common::testing::run(BARUCALC_PROGRAM, {}, options);
}

Outcome RunTest::runInProcess() {
  common::testing::ScopedChdir chdir(dir_.path());
  common::testing::ScopedStdout out;
  common::testing::ScopedStderr errors;
  // The captures must be in place before this call, and their text is read before they go out of
  // scope.
  const int status = run();
  return {.status = status, .output = out.text(), .errors = errors.text()};
}

// Fits only stops after the ".tmp" was created; remove that file before the next run, or it stops
// with kind 2.
void RunTest::expectStopped(const Outcome& outcome, int kind, const std::string& line,
                            const std::string& oldHistory) {
  EXPECT_EQ(outcome.status, kind);
  EXPECT_EQ(lastLine(outcome.output), line);
  EXPECT_EQ(outcome.output.find("completed"), std::string::npos);
  EXPECT_EQ(readFile(file("history.bin")), oldHistory);
  EXPECT_TRUE(fileExists(file("history.bin.tmp")));
}

}  // namespace barucalc::test
