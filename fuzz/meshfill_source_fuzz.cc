// meshfill's source reader, and the triangulation it builds, on an arbitrary
// point file, interpolated on a small fixed grid. The accuracy is the
// largest finite number, so refinement splits nothing but edges of infinite
// length. The run ends with success or "source file is corrupted".
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "meshfill/run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (fuzz::silenceStdout(), true);
  (void)quiet;
  static const std::string grid = [] {
    const std::string text = "2\n2\n0\n0\n1\n1\n-3\n0.5\n2e3\n-7\n";
    return fuzz::writeInput("grid", reinterpret_cast<const std::uint8_t*>(text.data()),
                            text.size());
  }();
  const std::string source = fuzz::writeInput("source", data, size);
  const std::string destination = fuzz::workDir() + "/destination";
  // On this thread alone: thousands of tiny runs a second, each of which would otherwise start
  // its helper threads. The cause of a failure is not printed: the fuzzer's own lines go to
  // standard error.
  const int code = meshfill::processWithCause(source.c_str(), grid.c_str(), destination.c_str(),
                                              "1.7976931348623157e308",
                                              meshfill::RunOptions{.helperThreads = false})
                       .code;
  if (code != meshfill::kCompleted && code != meshfill::kSourceCorrupt) std::abort();
  return 0;
}
