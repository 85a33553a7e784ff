/*
 * Turns the text of one environment variable into the helperThreads option, testing for null first
 * because a string_view must not be built from null.
 */
#include "meshfill/thread_setting.h"

#include <cstdlib>
#include <string_view>

namespace meshfill {

RunOptions runOptionsFor(const char* threadsSetting) {
  RunOptions options;
  options.helperThreads = threadsSetting == nullptr || std::string_view(threadsSetting) != "1";
  return options;
}

RunOptions runOptionsFromEnvironment() { return runOptionsFor(std::getenv("MESHFILL_THREADS")); }

}  // namespace meshfill
