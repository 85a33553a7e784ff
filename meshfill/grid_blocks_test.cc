#include "meshfill/grid_blocks.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/testing/test_support.h"
#include "meshfill/grid_file.h"

namespace meshfill {
namespace {

using common::testing::ScopedStdout;
using common::testing::TempDir;
using common::testing::writeFile;

// Two blocks and a few nodes more, no two alike, in columns of kDim1.
constexpr int kDim1 = 3;
constexpr std::size_t kNodes = kDim1 * (2 * kBlockNodes / kDim1 + 2);

std::vector<Node> someNodes() {
  std::vector<Node> nodes;
  for (std::size_t i = 0; i < kNodes; ++i) {
    nodes.push_back(Node{static_cast<double>(i % kDim1) + 0.25, static_cast<double>(i) * 0.5, 0});
  }
  return nodes;
}

// The grid file of the nodes, each node's two numbers followed by the separator for its place.
std::string gridText(const std::vector<Node>& nodes, const char* (*separator)(std::size_t)) {
  std::string text = std::to_string(kDim1) + "\n" + std::to_string(nodes.size() / kDim1) + "\n";
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    text += std::to_string(nodes[i].x) + " " + std::to_string(nodes[i].y) + separator(i);
  }
  return text;
}

// The grid file's blocks once it is read and checked, held whole or not; path must outlive them.
GridBlocks checkedBlocks(const std::string& path, std::uint64_t mostNodesHeld) {
  ScopedStdout quiet;
  GridFile file(path.c_str(), false, mostNodesHeld);
  EXPECT_EQ(file.finish().code, kCompleted);
  return file.takeBlocks();
}

std::vector<Node> readAll(const GridBlocks& blocks) {
  GridBlockReader reader(blocks);
  std::vector<Node> all(blocks.nodeCount()), block;
  // Last block first: a block reads alike wherever the reader was before.
  for (std::size_t b = blocks.blockCount(); b-- > 0;) {
    const RunResult read = reader.read(b, block);
    EXPECT_EQ(read.code, kCompleted) << read.cause;
    std::copy(block.begin(), block.end(),
              all.begin() + static_cast<std::ptrdiff_t>(b * kBlockNodes));
  }
  return all;
}

bool sameNodes(const std::vector<Node>& a, const std::vector<Node>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Node& p, const Node& q) {
    return p.x == q.x && p.y == q.y && p.z == q.z;
  });
}

// A block begins wherever the node before it ended: after a line break, a blank inside a line,
// a CR before the line break, or in the middle of a run of blanks and lines.
TEST(GridBlocksTest, BlocksReadAgainGiveTheNodesOfTheFile) {
  struct Layout {
    const char* name;
    const char* (*separator)(std::size_t);
  };
  const Layout kLayouts[] = {
      {"a node a line", [](std::size_t) { return "\n"; }},
      {"CR LF", [](std::size_t) { return "\r\n"; }},
      {"many nodes a line", [](std::size_t i) { return i % 7 == 6 ? "\n" : " \t "; }},
      {"blank lines between", [](std::size_t) { return " \n\n  \n"; }},
  };
  TempDir dir;
  const std::string path = dir.file("grid");
  const std::vector<Node> nodes = someNodes();
  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE(layout.name);
    writeFile(path, gridText(nodes, layout.separator));
    for (const std::uint64_t mostNodesHeld : {std::uint64_t{0}, std::uint64_t{kNodes}}) {
      const GridBlocks blocks = checkedBlocks(path, mostNodesHeld);
      EXPECT_EQ(blocks.blockCount(), 3u);
      EXPECT_TRUE(sameNodes(readAll(blocks), nodes)) << mostNodesHeld;
    }
  }
}

TEST(GridBlocksTest, RegionGivesItsRowsFromNorthEachFromWest) {
  Region region;
  region.west = 10;
  region.north = 50;
  region.dx = 0.5;
  region.dy = 2;
  region.columns = 3;
  region.rows = static_cast<int>(kBlockNodes / 3 + 1);
  const GridBlocks blocks = GridBlocks::ofRegion(region);
  EXPECT_EQ(blocks.blockCount(), 2u);
  const std::vector<Node> all = readAll(blocks);
  for (const std::size_t i : {std::size_t{0}, std::size_t{4}, kBlockNodes - 1, kBlockNodes}) {
    EXPECT_EQ(all[i].x, 10 + 0.5 * static_cast<double>(i % 3)) << i;
    EXPECT_EQ(all[i].y, 50 - 2 * static_cast<double>(i / 3)) << i;
  }
}

// The blocks are read again from the file that was checked: a grid made anew under its name, or
// its name removed, while the run goes on changes nothing. A change to that file itself makes
// the grid corrupt, seen in the nodes of a block read later.
TEST(GridBlocksTest, FileChangedSinceItWasCheckedIsCorrupt) {
  struct Case {
    const char* name;
    void (*change)(const std::string& path, const std::string& text);
    bool corrupt;
  };
  const Case kCases[] = {
      {"name removed", [](const std::string& path, const std::string&) { ::unlink(path.c_str()); },
       false},
      {"another file renamed over it",
       [](const std::string& path, const std::string& text) {
         writeFile(path + ".new", text.substr(0, text.size() / 2));
         std::rename((path + ".new").c_str(), path.c_str());
       },
       false},
      {"cut short",
       [](const std::string& path, const std::string&) {
         ASSERT_EQ(::truncate(path.c_str(), 1000), 0);
       },
       true},
      {"rewritten",
       [](const std::string& path, const std::string& text) {
         writeFile(path, std::string(text.size(), 'x'));
       },
       true},
  };
  TempDir dir;
  const std::string path = dir.file("grid");
  const std::vector<Node> nodes = someNodes();
  const std::string text = gridText(nodes, [](std::size_t) { return "\n"; });
  for (const bool readFirstBlockBefore : {false, true}) {  // the reader has the file open
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(c.name) + (readFirstBlockBefore ? ", reader open" : ""));
      writeFile(path, text);
      const GridBlocks blocks = checkedBlocks(path, 0);
      GridBlockReader reader(blocks);
      std::vector<Node> block;
      if (readFirstBlockBefore) {
        ASSERT_EQ(reader.read(0, block).code, kCompleted);
      }
      c.change(path, text);
      const RunResult read = reader.read(2, block);
      if (c.corrupt) {
        EXPECT_EQ(read.code, kGridCorrupt);
        EXPECT_TRUE(read.cause.starts_with(path + ": changed since it was first read: "))
            << read.cause;
      } else {
        ASSERT_EQ(read.code, kCompleted) << read.cause;
        EXPECT_TRUE(
            sameNodes(block, std::vector<Node>(nodes.begin() + 2 * kBlockNodes, nodes.end())));
      }
    }
  }
}

}  // namespace
}  // namespace meshfill
