// The station list a history belongs to. The history pairs its entries with stations by
// position only, so the list is stamped when the season starts, and any other list (other
// numbers, another order, more or fewer stations) is refused before barucalc could read the
// history against it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace snowrun {

// The station numbers of a stations file (a header line, then "number latitude longitude" per
// station), in order. Returns "" or what is wrong.
[[nodiscard]] std::string readStationNumbers(const std::string& path,
                                             std::vector<std::int32_t>& numbers);

// The stamp file's text (one number a line) and back; parseStamp returns false for a text that
// is not one.
std::string stampText(const std::vector<std::int32_t>& numbers);
bool parseStamp(const std::string& text, std::vector<std::int32_t>& numbers);

// "" when the lists are equal, else a sentence naming the first difference.
std::string firstDifference(const std::vector<std::int32_t>& stamped,
                            const std::vector<std::int32_t>& current);

// The number of entries of a history file. Returns "" or what is wrong with it.
[[nodiscard]] std::string countHistoryEntries(const std::string& path, std::size_t& count);

}  // namespace snowrun
