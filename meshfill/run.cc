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

std::string regionText(const Region& region) {
  return formatFixed(region.west) + "/" + formatFixed(region.east) + "/" +
         formatFixed(region.south) + "/" + formatFixed(region.north) + ", spacing " +
         formatFixed(region.dx) + "/" + formatFixed(region.dy) + ", " +
         std::to_string(region.columns) + "x" + std::to_string(region.rows) + " nodes";
}

void sayParameters(const char* srcFileName, const char* gridFileName, const Region* region,
                   const char* dstFileName, const char* epsText) {
  say("meshfill starting. Parameters:");
  say(std::string("   Source file: ") + srcFileName);
  if (gridFileName != nullptr) {
    say(std::string("   Grid file: ") + gridFileName);
  } else {
    say("   Grid region: " + regionText(*region));
  }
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

// The nodes of a region, row after row from north, each row from west; values 0.
std::vector<Node> regionNodes(const Region& region) {
  std::vector<Node> nodes;
  nodes.reserve(static_cast<std::size_t>(region.columns) * static_cast<std::size_t>(region.rows));
  for (int r = 0; r < region.rows; ++r) {
    for (int c = 0; c < region.columns; ++c) nodes.push_back(Node{region.x(c), region.y(r), 0.0});
  }
  return nodes;
}

// The whole run; the grid comes from the grid file when gridFileName is given, else from the
// region, and a writer, when given, takes the place of the destination's text form.
RunResult runSteps(const char* srcFileName, const char* gridFileName, const Region* region,
                   const char* dstFileName, const char* epsText, const RunOptions& options,
                   const GridWriter* writer) {
  sayParameters(srcFileName, gridFileName, region, dstFileName, epsText);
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
  std::optional<GridFile> gridFile;
  if (gridFileName != nullptr) gridFile.emplace(gridFileName, options.helperThreads);

  say("   Triangulation build...");
  triangulate(triangulation, options.helperThreads, *eps);
  clock.stage("build");
  if (RunResult refined = refine(triangulation, *eps, epsText); refined.code != kCompleted) {
    return refined;
  }
  clock.stage("refine");
  say("   Triangulation complete...");

  std::vector<Node> regionGrid;
  int dim1 = 0;
  int dim2 = 0;
  if (gridFile) {
    say("   Grid file opening...");
    if (RunResult read = gridFile->finish(); read.code != kCompleted) return read;
    dim1 = gridFile->dim1();
    dim2 = gridFile->dim2();
  } else {
    regionGrid = regionNodes(*region);
    dim1 = region->columns;
    dim2 = region->rows;
    say("   Loading nodes of grid " + std::to_string(dim1) + "x" + std::to_string(dim2));
  }
  std::vector<Node>& nodes = gridFile ? gridFile->nodes() : regionGrid;
  clock.stage("read grid");

  interpolate(triangulation, dim1, dim2, nodes, options.helperThreads);
  clock.stage("interpolate");
  RunResult written;
  if (writer == nullptr) {
    written = writeDestination(dstFileName, nodes);
  } else {
    ValuedGrid valued{nodes, std::vector<unsigned char>(nodes.size())};
    // The interpolation gives exactly 0 outside the hull: a node with another value is inside,
    // and only the zeros take the hull test (testing every node of a large grid took nearly half
    // as long as writing its text form).
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      valued.inside[i] = nodes[i].z != 0.0 || triangulation.holdsValueAt(nodes[i]) ? 1 : 0;
    }
    written = (*writer)(valued);
  }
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
    return runSteps(srcFileName, gridFileName, nullptr, dstFileName, eps, options, nullptr);
  } catch (const std::bad_alloc&) {
    // Short enough for the string's own room: telling it needs no memory.
    return RunResult{kOutOfMemory, "out of memory"};
  }
}

RunResult processProduct(const char* srcFileName, const char* gridFileName, const Region* region,
                         const char* dstFileName, const char* eps, const RunOptions& options,
                         const GridWriter& writer) {
  try {
    return runSteps(srcFileName, gridFileName, region, dstFileName, eps, options, &writer);
  } catch (const std::bad_alloc&) {
    return RunResult{kOutOfMemory, "out of memory"};
  }
}

}  // namespace meshfill
