/*
 * Sends progress lines to standard output, stage timings among them, each measured from the start
 * time the previous one stored.
 */
#include "meshfill/progress.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

namespace meshfill {

void say(std::string_view line) { std::cout << line << std::endl; }

StageClock::StageClock() {
  const char* setting = std::getenv("MESHFILL_TIMINGS");
  // The null test comes first, since a string_view cannot be built from null.
  enabled_ = setting != nullptr && std::string_view(setting) == "1";
  start_ = std::chrono::steady_clock::now();
}

void StageClock::stage(std::string_view name) {
  if (!enabled_) return;
  const auto now = std::chrono::steady_clock::now();
  const double seconds = std::chrono::duration<double>(now - start_).count();
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", seconds);
  say(std::string("   Time of ") + std::string(name) + ": " + text + " s");
  // Taken before the print, so printing time counts towards the next stage.
  start_ = now;
}

}  // namespace meshfill
