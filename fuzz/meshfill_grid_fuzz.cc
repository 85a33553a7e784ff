// meshfill's grid reader on an arbitrary grid file, over a small fixed
// triangulation; every node read is interpolated and written. The run ends
// with success or "grid file is corrupted".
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
  const std::string grid = fuzz::writeInput("grid", data, size);
  const std::string destination = fuzz::workDir() + "/destination";
  const int code = meshfill::process(source.c_str(), grid.c_str(), destination.c_str(), "100");
  if (code != meshfill::kCompleted && code != meshfill::kGridCorrupt) std::abort();
  return 0;
}
