#include "meshfill/run.h"

#include <cmath>
#include <cstdint>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "meshfill/destination_file.h"
#include "meshfill/grid_file.h"
#include "meshfill/grid_interpolation.h"
#include "meshfill/input_file.h"
#include "meshfill/number_text.h"
#include "meshfill/point_file.h"
#include "meshfill/progress.h"
#include "meshfill/refinement_budget.h"
#include "meshfill/triangulate.h"
#include "meshfill/triangulation.h"

namespace meshfill {

std::string_view finalMessage(int code) {
  switch (code) {
    case kCompleted:
      return "   Program is completed successfully!";
    case kBadEps:
      return "   Error: incorrectly set eps! Program terminated.";
    case kSourceOpenError:
      return "   Error: source file can`t open! Program terminated.";
    case kSourceCorrupt:
      return "   Error: source file is corrupted! Program terminated.";
    case kGridOpenError:
      return "   Error: grid file can`t open! Program terminated.";
    case kGridCorrupt:
      return "   Error: grid file is corrupted! Program terminated.";
    case kDestinationOpenError:
      return "   Error: destination file can`t open! Program terminated.";
    case kDestinationWriteError:
      return "   Error: destination file can`t write! Program terminated.";
    default:
      return "   Unspecified error. Program terminated.";
  }
}

std::string_view usageMessage() {
  return "Error: not specified startup parameters! Program terminated.\n"
         "Run syntax:\n"
         "./meshfill srcFileName gridFileName dstFileName eps\n";
}

namespace {

void sayParameters(const char* srcFileName, const char* gridFileName, const char* dstFileName,
                   const char* epsText) {
  say("meshfill starting. Parameters:");
  say(std::string("   Source file: ") + srcFileName);
  say(std::string("   Grid file: ") + gridFileName);
  say(std::string("   Destination file: ") + dstFileName);
  say(std::string("   Eps: ") + epsText);
}

// The eps of the run; none when it is 0 or less, or not finite, which would split edges
// without end.
std::optional<double> checkEps(const char* epsText) {
  const std::optional<double> eps = readDouble(epsText);
  if (!eps || !(*eps > 0.0) || !std::isfinite(*eps)) return std::nullopt;
  return eps;
}

RunResult readPoints(const char* srcFileName, Triangulation& triangulation, StageClock& clock) {
  say("   Source file reading...");
  std::uint64_t count = 0;
  if (RunResult read = readSource(srcFileName, triangulation, count); read.code != kCompleted) {
    return read;
  }
  clock.stage("read");
  say("   It content " + std::to_string(count) + " points.");
  if (count == 0) return RunResult{kSourceCorrupt, std::string(srcFileName) + ": holds no points"};
  return RunResult{};
}

// An eps that asks for more triangles than the memory can hold would run until the memory is
// gone, or the system kills the run: it is refused before the first split.
RunResult refine(Triangulation& triangulation, double eps, const char* epsText) {
  say("   Triangulation increase of detail...");
  if (!refinementFits(triangulation, eps, refinementBudget())) {
    return RunResult{kBadEps, "eps " + quoted(epsText) +
                                  " would refine to more triangles than the memory holds"};
  }
  triangulation.increaseOfDetail(eps);
  return RunResult{};
}

RunResult runSteps(const char* srcFileName, const char* gridFileName, const char* dstFileName,
                   const char* epsText, const RunOptions& options) {
  sayParameters(srcFileName, gridFileName, dstFileName, epsText);
  const std::optional<double> eps = checkEps(epsText);
  if (!eps) {
    return RunResult{kBadEps, "eps " + quoted(epsText) + " is not a positive finite number"};
  }

  StageClock clock;
  Triangulation triangulation;
  if (RunResult read = readPoints(srcFileName, triangulation, clock); read.code != kCompleted) {
    return read;
  }
  // Read beside the build and refinement; its outcome is told when the run comes to the grid.
  GridFile gridFile(gridFileName, options.helperThreads);

  say("   Triangulation build...");
  triangulate(triangulation, options.helperThreads);
  clock.stage("build");
  if (RunResult refined = refine(triangulation, *eps, epsText); refined.code != kCompleted) {
    return refined;
  }
  clock.stage("refine");
  say("   Triangulation complete...");

  say("   Grid file opening...");
  if (RunResult read = gridFile.finish(); read.code != kCompleted) return read;
  clock.stage("read grid");

  interpolate(triangulation, gridFile.dim1(), gridFile.dim2(), gridFile.nodes(),
              options.helperThreads);
  clock.stage("interpolate");
  RunResult written = writeDestination(dstFileName, gridFile.nodes());
  clock.stage("write");
  return written;
}

}  // namespace

int process(const char* srcFileName, const char* gridFileName, const char* dstFileName,
            const char* eps) {
  return process(srcFileName, gridFileName, dstFileName, eps, RunOptions{});
}

int process(const char* srcFileName, const char* gridFileName, const char* dstFileName,
            const char* eps, const RunOptions& options) {
  const RunResult result = processWithCause(srcFileName, gridFileName, dstFileName, eps, options);
  if (!result.cause.empty()) std::cerr << "meshfill: " << result.cause << std::endl;
  return result.code;
}

RunResult processWithCause(const char* srcFileName, const char* gridFileName,
                           const char* dstFileName, const char* eps, const RunOptions& options) {
  try {
    return runSteps(srcFileName, gridFileName, dstFileName, eps, options);
  } catch (const std::bad_alloc&) {
    // Short enough for the string's own room: telling it needs no memory.
    return RunResult{kOutOfMemory, "out of memory"};
  }
}

}  // namespace meshfill
