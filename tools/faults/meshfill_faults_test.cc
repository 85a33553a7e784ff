// meshfill's destination file over the file-size limit: the write fails part
// way, as on a full disk mid-file. (Its own tests cover /dev/full, where the
// very first write fails.)
#include <gtest/gtest.h>

#include <string>

#include "common/testing/test_support.h"
#include "tools/faults/child_process.h"

namespace faults {
namespace {

using common::testing::TempDir;
using common::testing::writeFile;

TEST(MeshfillWriteFailure, DestinationOverTheSizeLimit) {
  TempDir dir;
  writeFile(dir.file("src"), "0\n0\n1\n4\n0\n5\n0\n4\n9\n");
  std::string grid = "20\n20\n";
  for (int c = 0; c < 20; ++c) {
    for (int r = 0; r < 20; ++r)
      grid += std::to_string(r * 0.2) + "\n" + std::to_string(c * 0.2) + "\n";
  }
  writeFile(dir.file("grid"), grid);
  // 400 nodes of about 27 bytes each; the limit leaves room for the first ones.
  const Outcome outcome =
      run(MESHFILL_PROGRAM, {"src", "grid", "dst", "1"}, dir.path(), Limits::fileSize(4096));
  EXPECT_EQ(outcome.status, 8) << outcome.output;
  EXPECT_EQ(lastLine(outcome.output),
            "   Error: destination file can`t write! Program terminated.");
  EXPECT_EQ(outcome.output.find("completed successfully"), std::string::npos);
}

}  // namespace
}  // namespace faults
