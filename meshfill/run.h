// The run of the program: read the points, triangulate and refine, read the grid, interpolate
// and write the result.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "meshfill/node.h"
// The number reading and writing of the three files (readNumberAt, formatFixed).
#include "meshfill/number_text.h"
#include "meshfill/product_options.h"

namespace meshfill {

// Exit codes of a run. The usage error is main's own.
enum : int {
  kCompleted = 0,
  kUsageError = 1,
  kBadEps = 2,
  kSourceOpenError = 3,
  kSourceCorrupt = 4,
  kGridOpenError = 5,
  kGridCorrupt = 6,
  kDestinationOpenError = 7,
  kDestinationWriteError = 8,
  kOutOfMemory = 9,  // memory ran out
};

// Runs the whole sequence, printing its progress lines to std::cout, and returns one of the
// codes above. A failure whose cause is known is told in one more line on std::cerr,
// "meshfill: " and the cause of RunResult.
//
// The point and grid files hold numbers separated by white space (NumberReader): a point is
// three numbers, x, y and value; the grid file holds dim1 and dim2, whole numbers from 0 up,
// then an x and a y for each of the dim1 x dim2 nodes and is not read on after them.
//
// eps must begin with a positive finite number (the rest of the text is ignored), or the run
// ends with kBadEps before any file is opened. An eps so small for the extent of the points
// that the refinement is expected to need more triangles than the machine's memory holds
// (refinementFits, with the budget and the estimate of refinement_budget.h) also ends with
// kBadEps, after the line "   Triangulation increase of detail..." and before any edge is
// split. Memory running out all the same gives kOutOfMemory.
//
// The source and the grid file must be regular files: anything else (a FIFO, a device, a
// directory) is refused at the open, which never waits, with kSourceOpenError or
// kGridOpenError.
//
// The destination file is created, silently, when the interpolation starts and written as the
// nodes are valued, so that neither the grid nor its text is held whole; its lines, and a
// failure to create or write it, are told after the interpolation's lines, as if it were
// created only then. It replaces an earlier one only when it is complete (DestinationFile): a
// failed write gives kDestinationWriteError and leaves the earlier file as it was.
int process(const char* srcFileName, const char* gridFileName, const char* dstFileName,
            const char* eps);

// How a run may use the machine. The program reads the grid, maps memory and values part of the
// grid's blocks on helper threads; a caller that makes many tiny runs in a row (a fuzz target) runs
// them on its own thread alone, where starting threads would cost more than the runs. The
// results are the same either way.
struct RunOptions {
  bool helperThreads = true;
  // Grids of up to this many nodes (48 MiB of them) are held whole; a larger one is read again
  // a block at a time as it is valued (GridFile). Reading it again costs a second parse on the
  // run's path, a few percent of a run onto a million nodes, while the memory of such a grid is
  // small beside the triangulation's. Tests lower it to read small grids in blocks.
  std::uint64_t mostGridNodesHeld = std::uint64_t{1} << 21;
};

// process with the given options.
int process(const char* srcFileName, const char* gridFileName, const char* dstFileName,
            const char* eps, const RunOptions& options);

// How a run ended: its code and, for a failure whose cause is known, one line naming it:
//   - a file that cannot be opened, read or written: its path and the system's text for the
//     error ("out.txt: No space left on device"), or "not a regular file";
//   - a corrupt point or grid file: its path, the line and what is wrong there
//     ("points.txt line 3: '1,5' is not a number"), or where the file ends too early;
//   - an eps refused: the eps and why;
//   - memory running out: "out of memory".
// Empty on success.
struct RunResult {
  int code = kCompleted;
  std::string cause;
};

// process, which gives the cause instead of printing it.
RunResult processWithCause(const char* srcFileName, const char* gridFileName,
                           const char* dstFileName, const char* eps, const RunOptions& options);

// The grid of a run once valued, as a writer of the options form gets it: the values of its
// nodes in grid order, and for each whether it lies inside the points' hull (1) or outside it
// (0), where its value is 0. Nine bytes a node, not the node's whole 25.
struct ValuedGrid {
  std::vector<double> values;
  std::vector<unsigned char> inside;
};

// Writes the valued grid to the destination; kDestinationOpenError or kDestinationWriteError
// with the cause when it cannot.
using GridWriter = std::function<RunResult(ValuedGrid& grid)>;

// The text forms of a node in the destination.
enum class NodeText {
  kLines,  // x, y and the value, each on a line of its own, in fixed point (appendFixed)
  kXyz,    // one "x y value" line; a value that is not a number is written "NaN"
};

// A text form of the options form, written as the grid is valued, so that neither the grid nor
// its text is ever held whole: the values inside the points' hull clipped to low..high, the
// nodes outside it given nodata.
struct TextProduct {
  NodeText form = NodeText::kLines;
  double low = -HUGE_VAL;
  double high = HUGE_VAL;
  double nodata = 0.0;
};

// The run of the options form: the grid from the grid file gridFileName or, when that is null,
// made from the region (its rows from north to south, each from west to east), and the result
// handed to writer whole. The progress lines are those of processWithCause, but for the grid's
// lines when it comes from a region.
RunResult processProduct(const char* srcFileName, const char* gridFileName, const Region* region,
                         const char* dstFileName, const char* eps, const RunOptions& options,
                         const GridWriter& writer);

// processProduct for a text form, written to dstFileName as it is valued.
RunResult processTextProduct(const char* srcFileName, const char* gridFileName,
                             const Region* region, const char* dstFileName, const char* eps,
                             const RunOptions& options, const TextProduct& text);

// The last line main prints for a code of process.
std::string_view finalMessage(int code);

// The usage lines for a wrong number of arguments.
std::string_view usageMessage();

}  // namespace meshfill
