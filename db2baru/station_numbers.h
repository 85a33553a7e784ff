// The station numbers of a stations file, for the tools that must know which stations a
// history belongs to (snowrun's stamp, baruhist remap) without loading the stations as the
// loader does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace db2baru {

struct ListedStation {
  std::int32_t number = 0;
  std::int64_t line = 0;  // the line of the file that lists it
};

// Every station of the stations file at path, in order: after a header line, each line with a
// number, a latitude and a longitude (separated by blanks, tabs or commas, as the loader reads
// them). Lines with fewer fields are skipped. Returns "" or what is wrong, naming the path and,
// for a number that is none, its line.
[[nodiscard]] std::string readStationNumbers(const std::string& path,
                                             std::vector<ListedStation>& stations);

}  // namespace db2baru
