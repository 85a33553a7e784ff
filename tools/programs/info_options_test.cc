// --help, -h and --version of every program: answered on standard output with exit status 0,
// and nothing else done. db2baru and barucalc once took them for a run and left an empty
// settings file in the folder.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/testing/run_program.h"
#include "common/testing/test_support.h"
#include "common/version.h"

namespace {

using common::testing::Outcome;
using common::testing::run;
using common::testing::TempDir;

struct Program {
  const char* name;
  const char* path;
};

constexpr Program kPrograms[] = {
    {"db2baru", DB2BARU_PROGRAM},     {"barucalc", BARUCALC_PROGRAM},
    {"meshfill", MESHFILL_PROGRAM},   {"baruhist", BARUHIST_PROGRAM},
    {"obsserver", OBSSERVER_PROGRAM}, {"snowrun", SNOWRUN_PROGRAM},
};

std::vector<std::string> entriesOf(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
  }
  return names;
}

TEST(InfoOptions, AnsweredOnStandardOutputAndTheFolderStaysEmpty) {
  for (const Program& program : kPrograms) {
    std::string help;
    for (const std::string option : {"--help", "-h", "--version"}) {
      SCOPED_TRACE(std::string(program.name) + " " + option);
      TempDir dir;
      const Outcome outcome = run(program.path, {option}, {.directory = dir.path()});
      EXPECT_EQ(outcome.status, 0);
      EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>());
      const std::string& out = outcome.output;
      if (option == "--version") {
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
        EXPECT_TRUE(out.ends_with("\n")) << out;
        EXPECT_NE(out.find(snowcover::kVersion), std::string::npos) << out;
        EXPECT_NE(out.find(program.name), std::string::npos) << out;
      } else {
        // A help text says what the program is, and how it ends.
        EXPECT_NE(out.find(program.name), std::string::npos) << out;
        EXPECT_NE(out.find("Exit status"), std::string::npos) << out;
        EXPECT_GT(std::count(out.begin(), out.end(), '\n'), 5) << out;
        if (option == "-h") {
          EXPECT_EQ(out, help);
        }
        help = out;
      }
    }
  }
}

// An answer that cannot be written is a failure, not an exit status 0 with nothing said.
TEST(InfoOptions, AnAnswerThatCannotBeWrittenEndsNonZero) {
  for (const Program& program : kPrograms) {
    for (const char* option : {"--help", "--version"}) {
      SCOPED_TRACE(std::string(program.name) + " " + option);
      TempDir dir;
      const Outcome outcome =
          run("/bin/sh", {"-c", "exec \"$0\" \"$1\" >/dev/full", program.path, option},
              {.directory = dir.path()});
      EXPECT_NE(outcome.status, 0);
      EXPECT_NE(outcome.status, -1);
      EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>());
    }
  }
}

}  // namespace
