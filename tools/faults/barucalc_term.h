// A term of barucalc laid out in a directory: settings, model input and an
// old history, generated for a given number of stations with deep packs
// and weather that sends the stations through the kernel's different cases.
#pragma once

#include <cstdint>
#include <string>

namespace faults {

struct TermShape {
  int stations = 100;
  int minDepth = 0;  // cells of the old profiles
  int maxDepth = 200;
  int change = 20;  // the observed depths differ from the old ones by up to this
  int layers = 3;
  std::uint32_t seed = 1;
};

// Writes barucalc.nl, baru.in and history.bin (the old history, also
// returned) into directory. Paths in the settings are relative.
std::string writeTerm(const std::string& directory, const TermShape& shape,
                      const std::string& resultPath = "result.txt");

// Writes barucalc.nl alone, for stations stations.
void writeSettings(const std::string& directory, int stations, int layers,
                   const std::string& resultPath = "result.txt");

}  // namespace faults
