// The run's lines on standard output: its steps, and on request the time each stage took.
#pragma once

#include <chrono>
#include <string_view>

namespace meshfill {

// Prints one line of the run's progress and flushes it, so that a watcher sees each step as it
// starts.
void say(std::string_view line);

// With MESHFILL_TIMINGS=1 in the environment, each stage of the run prints one line with its
// wall-clock time. Off by default, so the messages stay as they are.
class StageClock {
 public:
  StageClock();

  // Prints the time since the previous stage ended, and starts the next one.
  void stage(std::string_view name);

 private:
  bool enabled_ = false;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace meshfill
