/*
 * Reads station lists, turns them into stamp text and back, and compares two of them by position.
 * The first list comes from a stations file and the second from a stamp, and firstDifference words
 * the first place where they part. A separate function counts the entries of a history by reading
 * it to its end.
 */
#include "snowrun/stations.h"

#include <charconv>
#include <sstream>

#include "barucalc/history.h"
#include "common/file_io.h"
#include "common/mod_errors.h"
#include "db2baru/station_numbers.h"

namespace snowrun {
namespace {

// The whole token must be a number in range: "2x" yields 2 but stops at the x, so it is refused.
// Leading blanks and a plus sign are refused too.
bool parseNumber(const std::string& token, std::int32_t& value) {
  const char* end = token.data() + token.size();
  const auto [at, error] = std::from_chars(token.data(), end, value);
  return error == std::errc() && at == end;
}

}  // namespace

std::string readStationNumbers(const std::string& path, std::vector<std::int32_t>& numbers) {
  numbers.clear();
  std::vector<db2baru::ListedStation> stations;
  if (std::string problem = db2baru::readStationNumbers(path, stations); !problem.empty()) {
    return problem;
  }
  for (const db2baru::ListedStation& station : stations) numbers.push_back(station.number);
  // A file with a header and no stations reads without error, so the empty list is caught here.
  if (numbers.empty()) return "the stations file " + path + " lists no station";
  return "";
}

std::string stampText(const std::vector<std::int32_t>& numbers) {
  std::string text;
  for (const std::int32_t number : numbers) text += std::to_string(number) + "\n";
  return text;
}

bool parseStamp(const std::string& text, std::vector<std::int32_t>& numbers) {
  numbers.clear();
  std::istringstream lines(text);
  std::string line;
  // The newline after the last number adds no empty line, so text from stampText reads back whole.
  // An empty line between numbers fails, and the numbers before it stay in the list.
  while (std::getline(lines, line)) {
    std::int32_t value = 0;
    if (!parseNumber(line, value)) return false;
    numbers.push_back(value);
  }
  return !numbers.empty();
}

std::string firstDifference(const std::vector<std::int32_t>& stamped,
                            const std::vector<std::int32_t>& current) {
  const std::size_t common = std::min(stamped.size(), current.size());
  for (std::size_t k = 0; k < common; ++k) {
    if (stamped[k] != current[k]) {
      return "station " + std::to_string(k + 1) + " of the history is " +
             std::to_string(stamped[k]) + ", the stations file has " + std::to_string(current[k]) +
             " there";
    }
  }
  // The shared part is equal from here on, so only the lengths can differ. The index common is
  // then the first extra station: for 3 stamped and 2 current it is 2, reported as station 3.
  if (stamped.size() == current.size()) return "";
  if (stamped.size() > current.size()) {
    return "the history holds " + std::to_string(stamped.size()) + " stations, the stations file " +
           std::to_string(current.size()) + " (station " + std::to_string(common + 1) +
           " of the history, " + std::to_string(stamped[common]) + ", is missing)";
  }
  return "the history holds " + std::to_string(stamped.size()) + " stations, the stations file " +
         std::to_string(current.size()) + " (station " + std::to_string(common + 1) + ", " +
         std::to_string(current[common]) + ", is new)";
}

std::string countHistoryEntries(const std::string& path, std::size_t& count) {
  count = 0;
  common::InputFile file;
  if (const int status = file.open(path); status != 0) {
    return "cannot read " + path + ": " + common::statusText(status);
  }
  std::int32_t depth = 0;
  std::vector<double> profile;
  while (!file.atEnd()) {
    // On failure count holds the entries read whole before the damage, which the message reports.
    // A file with no entries gives 0 and no error.
    if (barucalc::readHistoryEntry(file, path, depth, profile) != 0) {
      return "the history " + path + " is damaged after entry " + std::to_string(count) + ": " +
             common::statusText(common::errorCode);
    }
    ++count;
  }
  return "";
}

}  // namespace snowrun
