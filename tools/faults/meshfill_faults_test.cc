// meshfill's destination file when the run cannot finish writing it: over the
// file-size limit (the write fails part way, as on a full disk mid-file; its
// own tests cover /dev/full, where the very first write fails), and killed
// while writing. The destination is always the earlier one or the complete
// new one, never a part.
//
// FAULTS_KILLS sets the number of kills (default: a few, for CI), and
// FAULTS_SEED the seed of the kill moments (default: the clock's).
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "common/testing/run_program.h"
#include "common/testing/test_support.h"

namespace faults {
namespace {

using common::testing::Child;
using common::testing::finish;
using common::testing::fromEnvironment;
using common::testing::lastLine;
using common::testing::Limits;
using common::testing::Outcome;
using common::testing::readFile;
using common::testing::run;
using common::testing::start;
using common::testing::TempDir;
using common::testing::writeFile;

constexpr const char* kEarlierResult = "an earlier result\n";

// A triangle of three points and a grid of side x side nodes over it.
void writeInputs(const TempDir& dir, int side) {
  writeFile(dir.file("src"), "0\n0\n1\n4\n0\n5\n0\n4\n9\n");
  std::string grid = std::to_string(side) + "\n" + std::to_string(side) + "\n";
  for (int c = 0; c < side; ++c) {
    for (int r = 0; r < side; ++r) {
      grid += std::to_string(r * 4.0 / side) + "\n" + std::to_string(c * 4.0 / side) + "\n";
    }
  }
  writeFile(dir.file("grid"), grid);
}

// The files a run left in dir besides its inputs, the destination and the output.
std::vector<std::string> leftovers(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (name != "src" && name != "grid" && name != "dst") names.push_back(name);
  }
  return names;
}

TEST(MeshfillWriteFailure, DestinationOverTheSizeLimit) {
  TempDir dir;
  // 400 nodes of about 27 bytes each; the limit leaves room for the first ones.
  writeInputs(dir, 20);
  writeFile(dir.file("dst"), kEarlierResult);
  const Outcome outcome = run(MESHFILL_PROGRAM, {"src", "grid", "dst", "1"},
                              {.directory = dir.path(), .limits = Limits::fileSize(4096)});
  EXPECT_EQ(outcome.status, 8) << outcome.output;
  EXPECT_EQ(lastLine(outcome.output),
            "   Error: destination file can`t write! Program terminated.");
  EXPECT_EQ(outcome.output.find("completed successfully"), std::string::npos);
  EXPECT_EQ(readFile(dir.file("dst")), kEarlierResult);
  EXPECT_TRUE(leftovers(dir).empty());
}

// Reads the child's output up to and including the line; false when it ends first.
bool readUpTo(Child& child, const std::string& line) {
  std::string output;
  char c = 0;
  while (!output.ends_with(line)) {
    const ssize_t got = ::read(child.output, &c, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    output += c;
  }
  return true;
}

TEST(MeshfillKilledWhileWriting, DestinationIsTheEarlierOrTheCompleteNew) {
  TempDir dir;
  // 360,000 nodes: about 10 MB of result, some tens of milliseconds of writing.
  writeInputs(dir, 600);
  const std::vector<std::string> args = {"src", "grid", "dst", "1"};

  // The undisturbed run: the complete result, and how long the writing takes.
  writeFile(dir.file("dst"), kEarlierResult);
  Child first = start(MESHFILL_PROGRAM, args, {.directory = dir.path()});
  ASSERT_TRUE(readUpTo(first, "   Saving result...\n"));
  const auto writingBegan = std::chrono::steady_clock::now();
  ASSERT_EQ(finish(first).status, 0);
  const auto writing = std::chrono::duration_cast<std::chrono::microseconds>(
                           std::chrono::steady_clock::now() - writingBegan)
                           .count();
  const std::string result = readFile(dir.file("dst"));
  ASSERT_GT(result.size(), std::size_t{5} << 20);

  const unsigned long kills = fromEnvironment("FAULTS_KILLS", 6);
  const unsigned long seed = fromEnvironment(
      "FAULTS_SEED", static_cast<unsigned long>(writingBegan.time_since_epoch().count()));
  std::mt19937_64 random(seed);
  std::uniform_int_distribution<long long> moment(0, writing + writing / 5);
  int earlier = 0, whileWriting = 0, complete = 0;
  for (unsigned long kill = 0; kill < kills; ++kill) {
    SCOPED_TRACE("seed " + std::to_string(seed) + ", kill " + std::to_string(kill));
    writeFile(dir.file("dst"), kEarlierResult);
    Child child = start(MESHFILL_PROGRAM, args, {.directory = dir.path()});
    ASSERT_TRUE(readUpTo(child, "   Saving result...\n"));
    ::usleep(static_cast<useconds_t>(moment(random)));
    ::kill(child.pid, SIGKILL);
    finish(child);
    const std::string after = readFile(dir.file("dst"));
    if (after == kEarlierResult) {
      ++earlier;
    } else {
      EXPECT_TRUE(after == result) << after.size() << " of " << result.size()
                                   << " bytes of the result under the destination's name";
      ++complete;
    }
    // A killed run may leave its temporary, never anything else.
    const std::vector<std::string> left = leftovers(dir);
    if (!left.empty()) ++whileWriting;
    for (const std::string& name : left) {
      EXPECT_TRUE(name.starts_with("dst.tmp.")) << name;
      std::filesystem::remove(dir.file(name));
    }
  }
  std::printf("kills: %d left the earlier result (%d of them a temporary), %d the complete new\n",
              earlier, whileWriting, complete);
}

}  // namespace
}  // namespace faults
