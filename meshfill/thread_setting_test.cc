/*
 * Runs a table of settings through runOptionsFor, leaving the environment alone, and expects near
 * misses of 1, such as added spaces or zeros, to keep helper threads on.
 */
#include "meshfill/thread_setting.h"

#include <gtest/gtest.h>

namespace meshfill {
namespace {

TEST(ThreadSettingTest, OnlyExactlyOneKeepsTheRunOnOneThread) {
  struct Case {
    const char* setting;  // null: unset
    bool helperThreads;
  };
  const Case cases[] = {
      {nullptr, true}, {"1", false}, {"", true},   {"0", true},   {"2", true},
      {" 1", true},    {"1 ", true}, {"01", true}, {"1.0", true}, {"one", true},
  };
  for (const Case& c : cases) {
    // Null gets its own label, which tells it from the empty string in a failure.
    SCOPED_TRACE(c.setting == nullptr ? "unset" : c.setting);
    EXPECT_EQ(runOptionsFor(c.setting).helperThreads, c.helperThreads);
  }
}

}  // namespace
}  // namespace meshfill
