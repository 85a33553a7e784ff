/*
 * Feeds argument lists to parseCommandLine() and compares the exact problem line or the filled
 * fields, then runs the tool to see where such a line and the help text end up. An empty problem
 * string stands for success.
 */
#include "tools/baruhist/command_line.h"

#include <gtest/gtest.h>

#include <vector>

#include "tools/baruhist/testing/fixtures.h"

namespace baruhist {
namespace {

TEST(CommandLineTest, RejectsBadArgumentsWithOneLine) {
  struct Case {
    std::vector<std::string> args;
    std::string problem;
  };
  // 99999999999 is above the int32 limit of 2147483647 and is refused, not cut down. "--input="
  // does have a value, the empty one, and so gets another message than an option with nothing
  // behind it.
  const Case kCases[] = {
      {{}, "no command given (show, check, diff or remap)"},
      {{"list", "h"}, "unknown command 'list' (show, check, diff or remap)"},
      {{"show"}, "show: needs one history file"},
      {{"check", "a", "b"}, "check: needs one history file"},
      {{"diff", "a"}, "diff: needs two history files"},
      {{"show", "h", "--stations", "3"}, "show: unknown option --stations"},
      {{"diff", "a", "b", "--csv"}, "diff: unknown option --csv"},
      {{"check", "h", "--stations"}, "check: --stations needs a value"},
      {{"check", "h", "--stations", "2.0"}, "check: --stations needs an integer, not '2.0'"},
      {{"check", "h", "--stations=-1"}, "check: --stations needs a count of 0 or more, not -1"},
      {{"show", "h", "--station", "99999999999"},
       "show: --station needs an integer, not '99999999999'"},
      {{"show", "h", "--input="}, "show: --input needs a file name"},
      {{"show", "h", "--csv=yes"}, "show: --csv takes no value"},
      {{"show", "h", "--profile"}, "show: --profile needs --station N"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Options options;
    EXPECT_EQ(parseCommandLine(c.args, options), c.problem);
  }
}

TEST(CommandLineTest, OptionsMayStandAnywhereInEitherSpelling) {
  const std::vector<std::string> args = {"show",      "--station=27612", "hist", "--input",
                                         "meteo.txt", "--profile",       "--csv"};
  Options options;
  ASSERT_EQ(parseCommandLine(args, options), "");
  EXPECT_EQ(options.command, Command::kShow);
  EXPECT_EQ(options.files, std::vector<std::string>{"hist"});
  EXPECT_EQ(options.inputPath, "meteo.txt");
  EXPECT_EQ(options.station, 27612);
  EXPECT_TRUE(options.profile);
  EXPECT_TRUE(options.csv);

  // options still holds "hist" from the first parse. If it were not cleared, "h" would be a second
  // file and the result "check: needs one history file".
  ASSERT_EQ(parseCommandLine(std::vector<std::string>{"check", "--stations", "0", "h"}, options),
            "");
  // 0 is a given count, not an absent one: the comparison would fail for an empty optional.
  EXPECT_EQ(options.stations, 0);
}

// The parser's own line is "show: needs one history file"; the program name before it and the hint
// behind it are added by the caller.
TEST(CommandLineTest, BadArgumentsGiveOneLineAndStatusTwoHelpGivesTheHelpText) {
  const testing::Outcome bad = testing::runTool({"show"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(bad.err, "baruhist: show: needs one history file (baruhist --help for usage)\n");

  const testing::Outcome help = testing::runTool({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, helpText());
}

}  // namespace
}  // namespace baruhist
