/*
 * Collects station numbers with the lines they stand on, checking that a latitude and a longitude
 * are present but not that they are numeric, and hands a failure back as text while the vector
 * keeps the stations read before it.
 */
#include "db2baru/station_numbers.h"

#include <algorithm>
#include <sstream>

#include "common/file_io.h"
#include "common/list_reader.h"
#include "common/mod_errors.h"

namespace db2baru {

std::string readStationNumbers(const std::string& path, std::vector<ListedStation>& stations) {
  stations.clear();
  common::InputFile file;
  if (const int status = file.open(path); status != 0) {
    return "cannot read the stations file " + path + ": " + common::statusText(status);
  }
  std::string line;
  if (file.readLine(line) != 0) return "the stations file " + path + " has no header line";
  int status = 0;
  while ((status = file.readLine(line)) == 0) {
    // Blanks for commas let >> split "26063, 59.97" into the same words as "26063 59.97".
    std::replace(line.begin(), line.end(), ',', ' ');
    std::istringstream fields(line);
    std::string number, latitude, longitude;
    if (!(fields >> number >> latitude >> longitude)) continue;  // the loader skips these too
    std::int32_t value = 0;
    if (common::parseListInteger(number, value) != 0) {
      return "the stations file " + path + " line " + std::to_string(file.lineNumber()) + ": '" +
             number + "' is not a station number";
    }
    stations.push_back(ListedStation{value, file.lineNumber()});
  }
  // The loop ends on a failed read as well as at the end, so a broken file is not taken for a
  // shorter list.
  if (status != common::kEndOfFile) {
    return "cannot read the stations file " + path + ": " + common::statusText(status);
  }
  return "";
}

}  // namespace db2baru
