#include "snowrun/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace snowrun {
namespace {

TEST(CommandLine, ReadsEachCommandWithItsOptions) {
  CommandLine line;
  const std::vector<std::string> catchup = {"--settings", "/etc/snow.nl", "catchup",
                                            "--until",    "2023022721",   "--accept-outage"};
  ASSERT_EQ(parseCommandLine(catchup, line), "");
  EXPECT_EQ(line.settingsPath, "/etc/snow.nl");
  EXPECT_EQ(line.command, Command::kCatchup);
  EXPECT_EQ(formatTerm(*line.term), "2023022721");
  EXPECT_TRUE(line.acceptOutage);

  line = CommandLine();
  ASSERT_EQ(parseCommandLine(std::vector<std::string>{"rerun", "2023022709"}, line), "");
  EXPECT_EQ(line.settingsPath, "snowrun.nl");
  EXPECT_EQ(line.command, Command::kRerun);
  EXPECT_EQ(formatTerm(*line.term), "2023022709");

  line = CommandLine();
  ASSERT_EQ(parseCommandLine(std::vector<std::string>{"products", "2023022712"}, line), "");
  EXPECT_EQ(line.command, Command::kProducts);
  EXPECT_EQ(formatTerm(*line.term), "2023022712");
}

TEST(CommandLine, SaysWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case cases[] = {
      {{}, "no command (term, catchup, rerun, products or status)"},
      {{"run"}, "unknown command 'run'"},
      {{"term"}, "term needs a term YYYYMMDDHH"},
      {{"term", "2023022701"}, "'2023022701' is not a term YYYYMMDDHH (hour 00, 03, ..., 21)"},
      {{"term", "2023022700", "--until", "2023022703"}, "--until belongs to catchup"},
      {{"status", "--accept-outage"}, "--accept-outage does not go with status"},
      {{"products"}, "products needs a term YYYYMMDDHH"},
      {{"products", "2023022700", "--accept-outage"}, "--accept-outage does not go with products"},
      {{"catchup", "extra"}, "unexpected argument 'extra'"},
      {{"catchup", "--settings"}, "--settings needs a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    CommandLine line;
    EXPECT_EQ(parseCommandLine(c.args, line), c.says);
  }
}

}  // namespace
}  // namespace snowrun
