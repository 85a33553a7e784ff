#include "meshfill/line_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/testing/test_support.h"

namespace meshfill {
namespace {

// The lines of text as a reader with the given block size hands them out.
std::vector<std::string> readLines(std::string text, std::size_t blockSize) {
  std::FILE* file = fmemopen(text.data(), text.size(), "r");
  EXPECT_NE(file, nullptr);
  LineReader reader(file, blockSize);
  std::vector<std::string> lines;
  const char* line = nullptr;
  std::size_t length = 0;
  while (reader.next(line, length)) {
    EXPECT_EQ(line[length], '\0');
    lines.emplace_back(line, length);
  }
  EXPECT_FALSE(reader.failed());
  std::fclose(file);
  return lines;
}

TEST(LineReaderTest, SplitsAtLineBreaksWhateverTheBlockSize) {
  const std::string longLine(5000, '7');
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  const Case kCases[] = {
      {"", {}},
      {"\n", {""}},
      {"\n\n3\n", {"", "", "3"}},
      {"1\n2\n", {"1", "2"}},
      {"1\n2", {"1", "2"}},
      {"1\r\n2\r\n", {"1\r", "2\r"}},
      {std::string("1\0" "5\n\0\n", 6), {std::string("1\0" "5", 3), std::string(1, '\0')}},
      {"a\n" + longLine + "\nb", {"a", longLine, "b"}},
      {longLine, {longLine}},
  };
  for (const Case& c : kCases) {
    for (const std::size_t blockSize : {1, 2, 3, 7, 4096, 1 << 20}) {
      SCOPED_TRACE(c.text.substr(0, 20) + " in blocks of " + std::to_string(blockSize));
      EXPECT_EQ(readLines(c.text, blockSize), c.lines);
    }
  }
}

TEST(LineReaderTest, ReportsAReadError) {
  // A directory opens for reading but every read of it fails.
  const common::testing::TempDir directory;
  std::FILE* file = std::fopen(directory.path().c_str(), "r");
  ASSERT_NE(file, nullptr);
  LineReader reader(file);
  const char* line = nullptr;
  std::size_t length = 0;
  EXPECT_FALSE(reader.next(line, length));
  EXPECT_TRUE(reader.failed());
  std::fclose(file);
}

}  // namespace
}  // namespace meshfill
