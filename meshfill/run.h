// The run of the program: read the points, triangulate and refine, read the grid, interpolate
// and write the result.
#pragma once

#include <string_view>

// The number reading and writing of the three files (readDouble, readInt, formatFixed).
#include "meshfill/number_text.h"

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
// codes above.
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
// The destination file is created only once the interpolation is done, and replaces an
// earlier one only when it is complete (DestinationFile): a failed write gives
// kDestinationWriteError and leaves the earlier file as it was.
int process(const char* srcFileName, const char* gridFileName, const char* dstFileName,
            const char* eps);

// How a run may use the machine. The program reads the grid, maps memory and values the grid's
// back half on helper threads; a caller that makes many tiny runs in a row (a fuzz target) runs
// them on its own thread alone, where starting threads would cost more than the runs. The
// results are the same either way.
struct RunOptions {
  bool helperThreads = true;
};

// process with the given options.
int process(const char* srcFileName, const char* gridFileName, const char* dstFileName,
            const char* eps, const RunOptions& options);

// The last line main prints for a code of process.
std::string_view finalMessage(int code);

// The usage lines for a wrong number of arguments.
std::string_view usageMessage();

}  // namespace meshfill
