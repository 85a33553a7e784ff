#include "meshfill/grid_interpolation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/testing/test_support.h"
#include "meshfill/destination_stream.h"
#include "meshfill/grid_file.h"

namespace meshfill {
namespace {

using common::testing::readFile;
using common::testing::ScopedStdout;
using common::testing::TempDir;
using common::testing::writeFile;

// A grid file that changes between its check and the reading of its blocks makes the run's grid
// corrupt: the blocks after the change are not handed on, and the destination being written is
// dropped, the earlier one kept.
TEST(GridInterpolationTest, GridChangedAfterItsCheckLeavesTheEarlierDestination) {
  TempDir dir;
  const std::string gridPath = dir.file("grid");
  const int dim2 = static_cast<int>(3 * kBlockNodes / 4);
  std::string text = "4\n" + std::to_string(dim2) + "\n";
  for (int i = 0; i < 4 * dim2; ++i)
    text += std::to_string(i % 5) + " " + std::to_string(i % 3) + "\n";
  writeFile(gridPath, text);
  writeFile(dir.file("dst"), "an earlier result\n");
  Triangulation triangulation;
  triangulation.addPoint(0, 0, 1);
  triangulation.addPoint(4, 0, 5);
  triangulation.addPoint(0, 4, 9);
  (void)triangulation.build();

  for (const bool helperThreads : {true, false}) {
    SCOPED_TRACE(helperThreads ? "two threads" : "one thread");
    ScopedStdout captured;
    GridFile grid(gridPath.c_str(), false, 0);
    ASSERT_EQ(grid.finish().code, kCompleted);
    const GridBlocks blocks = grid.takeBlocks();
    ASSERT_EQ(blocks.blockCount(), 3u);
    writeFile(gridPath, text.substr(0, text.size() / 2));
    RunResult result;
    {
      DestinationStream destination(dir.file("dst").c_str(), NodeText::kLines);
      result = interpolate(triangulation, 4, dim2, blocks, destination, helperThreads);
    }
    EXPECT_EQ(result.code, kGridCorrupt);
    EXPECT_TRUE(result.cause.starts_with(gridPath + ": changed since it was first read: "))
        << result.cause;
    EXPECT_EQ(captured.text().find("Destination"), std::string::npos);
    EXPECT_EQ(readFile(dir.file("dst")), "an earlier result\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
    writeFile(gridPath, text);
  }
}

}  // namespace
}  // namespace meshfill
