#include "meshfill/run.h"

#include <cmath>
#include <cstdint>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "meshfill/destination_stream.h"
#include "meshfill/grid_blocks.h"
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

// The valued grid held whole, for a writer that needs all of it.
class CollectedGrid : public ValuedBlocks {
 public:
  CollectedGrid(std::uint64_t count, const Triangulation& surface) : surface_(surface) {
    grid.values.reserve(static_cast<std::size_t>(count));
    grid.inside.reserve(static_cast<std::size_t>(count));
  }
  void prepare(ValuedBlock&) const override {}
  void deliver(ValuedBlock& block) override {
    for (const Node& node : block.nodes) {
      grid.values.push_back(node.z);
      // The interpolation gives exactly 0 outside the hull: a node with another value is
      // inside, and only the zeros take the hull test (testing every node of a large grid took
      // nearly half as long as writing its text form).
      grid.inside.push_back(node.z != 0.0 || surface_.holdsValueAt(node) ? 1 : 0);
    }
  }
  ValuedGrid grid;

 private:
  const Triangulation& surface_;
};

// The whole run; the grid comes from the grid file when gridFileName is given, else from the
// region. The destination gets the text form of the four arguments, or the product's text form
// when text is given, or what writer makes of the whole grid when that is given.
RunResult runSteps(const char* srcFileName, const char* gridFileName, const Region* region,
                   const char* dstFileName, const char* epsText, const RunOptions& options,
                   const TextProduct* text, const GridWriter* writer) {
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
  if (gridFileName != nullptr)
    gridFile.emplace(gridFileName, options.helperThreads, options.mostGridNodesHeld);

  say("   Triangulation build...");
  triangulate(triangulation, options.helperThreads, *eps);
  clock.stage("build");
  if (RunResult refined = refine(triangulation, *eps, epsText); refined.code != kCompleted) {
    return refined;
  }
  clock.stage("refine");
  say("   Triangulation complete...");

  GridBlocks blocks;
  int dim1 = 0;
  int dim2 = 0;
  if (gridFile) {
    say("   Grid file opening...");
    if (RunResult read = gridFile->finish(); read.code != kCompleted) return read;
    dim1 = gridFile->dim1();
    dim2 = gridFile->dim2();
    blocks = gridFile->takeBlocks();
  } else {
    blocks = GridBlocks::ofRegion(*region);
    dim1 = region->columns;
    dim2 = region->rows;
    say("   Loading nodes of grid " + std::to_string(dim1) + "x" + std::to_string(dim2));
  }
  clock.stage("read grid");

  if (writer == nullptr) {
    // A destination that is the grid file itself, written in place (a link to it, or a folder
    // that takes no temporary), would change the nodes before they are read.
    if (blocks.readFrom(dstFileName)) {
      if (RunResult held = blocks.holdWhole(); held.code != kCompleted) return held;
    }
    // Written as it is valued: the grid's text is never held whole.
    DestinationStream destination = text != nullptr
                                        ? DestinationStream(dstFileName, *text, triangulation)
                                        : DestinationStream(dstFileName, NodeText::kLines);
    RunResult valued =
        interpolate(triangulation, dim1, dim2, blocks, destination, options.helperThreads);
    clock.stage("interpolate");
    if (valued.code != kCompleted) return valued;
    RunResult written = destination.finish();
    clock.stage("write");
    return written;
  }
  CollectedGrid collected(blocks.nodeCount(), triangulation);
  RunResult read = interpolate(triangulation, dim1, dim2, blocks, collected, options.helperThreads);
  clock.stage("interpolate");
  if (read.code != kCompleted) return read;
  RunResult written = (*writer)(collected.grid);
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
    return runSteps(srcFileName, gridFileName, nullptr, dstFileName, eps, options, nullptr,
                    nullptr);
  } catch (const std::bad_alloc&) {
    // Short enough for the string's own room: telling it needs no memory.
    return RunResult{kOutOfMemory, "out of memory"};
  }
}

RunResult processProduct(const char* srcFileName, const char* gridFileName, const Region* region,
                         const char* dstFileName, const char* eps, const RunOptions& options,
                         const GridWriter& writer) {
  try {
    return runSteps(srcFileName, gridFileName, region, dstFileName, eps, options, nullptr, &writer);
  } catch (const std::bad_alloc&) {
    return RunResult{kOutOfMemory, "out of memory"};
  }
}

RunResult processTextProduct(const char* srcFileName, const char* gridFileName,
                             const Region* region, const char* dstFileName, const char* eps,
                             const RunOptions& options, const TextProduct& text) {
  try {
    return runSteps(srcFileName, gridFileName, region, dstFileName, eps, options, &text, nullptr);
  } catch (const std::bad_alloc&) {
    return RunResult{kOutOfMemory, "out of memory"};
  }
}

}  // namespace meshfill
