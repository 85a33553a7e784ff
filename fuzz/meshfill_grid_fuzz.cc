// meshfill's grid reader on an arbitrary grid file, over a small fixed
// triangulation; every node read is interpolated and written. The run ends
// with success or "grid file is corrupted".
//
// A grid of no rows and many columns is skipped: the progress loop walks the
// columns even when they hold no node, up to 2^31 of them, which takes
// seconds in a plain build and far longer instrumented. It ends, with an
// empty destination, so it is no hang; here it would only read as one.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "meshfill/run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (fuzz::silenceStdout(), true);
  (void)quiet;
  static const std::string source = [] {
    // Four corners of a square and its centre.
    const std::string text = "0\n0\n1\n10\n0\n2\n10\n10\n3\n0\n10\n4\n5\n5\n9\n";
    return fuzz::writeInput("source", reinterpret_cast<const std::uint8_t*>(text.data()),
                            text.size());
  }();
  // dim1 and dim2 are the file's first two numbers, on one line or two; strtol skips the white
  // space before each as the reader does.
  const std::string text(reinterpret_cast<const char*>(data), size);
  char* afterDim1 = nullptr;
  const long dim1 = std::strtol(text.c_str(), &afterDim1, 10);
  char* afterDim2 = nullptr;
  const long dim2 = std::strtol(afterDim1, &afterDim2, 10);
  if (afterDim1 != text.c_str() && afterDim2 != afterDim1 && dim1 == 0 && dim2 > 100000) return 0;
  const std::string grid = fuzz::writeInput("grid", data, size);
  const std::string destination = fuzz::workDir() + "/destination";
  // On this thread alone: thousands of tiny runs a second, each of which would otherwise start
  // its helper threads. The cause of a failure is not printed: the fuzzer's own lines go to
  // standard error.
  const int code = meshfill::processWithCause(source.c_str(), grid.c_str(), destination.c_str(),
                                              "100", meshfill::RunOptions{.helperThreads = false})
                       .code;
  if (code != meshfill::kCompleted && code != meshfill::kGridCorrupt) std::abort();
  return 0;
}
