/*
 * Turns the text of an observation file into terms of scaled integers and keeps one parsed result
 * per path. DataCache::get compares the file's time and size with its entry and calls loadDataFile
 * only when there is no entry or one of them differs. The loader goes line by line, and the fields
 * and scale lines must come before the first term because they settle how every later record is
 * checked and multiplied. Failures travel as text, with an empty string meaning success.
 */
#include "tools/obsserver/data_file.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "common/file_io.h"
#include "remdb/protocol.h"

namespace obsserver {
namespace {

// What a 10-character field carries and the client's 32-bit words hold.
constexpr std::int64_t kMinValue = -999999999;
constexpr std::int64_t kMaxValue = 2147483647;

// The returned views point into the caller's text, so they are usable only while that text lives
// unchanged.
std::vector<std::string_view> tokens(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t pos = 0;
  while (true) {
    pos = line.find_first_not_of(" \t\r", pos);
    if (pos == std::string_view::npos) break;
    // find_first_of gives npos for a word that ends the line; min turns that into the line's
    // length.
    const std::size_t end = std::min(line.find_first_of(" \t\r", pos), line.size());
    out.push_back(line.substr(pos, end - pos));
    pos = end;
  }
  return out;
}

// from_chars takes a minus sign but no plus, so a leading plus is dropped first. The whole word
// must be used up: "12x" fails, as does a number beyond 64 bits.
bool toInt64(std::string_view text, std::int64_t& value) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

}  // namespace

std::int32_t DataFile::maxRecords() const {
  std::int32_t most = 0;
  for (const Term& term : terms) most = std::max(most, term.records);
  return most;
}

const Term* DataFile::find(std::int32_t date, std::int32_t hour) const {
  for (const Term& term : terms) {
    if (term.date == date && term.hour == hour) return &term;
  }
  return nullptr;
}

// After an error file may hold the terms read so far, so the caller must discard it.
std::string loadDataFile(const std::string& path, DataFile& file) {
  std::string text;
  bool openFailed = false;
  if (common::readWholeFile(path, /*createIfMissing=*/false, text, openFailed) != 0) {
    return path + ": cannot be read";
  }
  file = DataFile{};
  std::int64_t multiplier = 1;
  // Points into file.terms, which may move when it grows; each term line sets it again after its
  // push_back.
  Term* term = nullptr;
  std::size_t lineNumber = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    start = end + 1;
    ++lineNumber;
    line = line.substr(0, line.find('#'));
    const auto words = tokens(line);
    if (words.empty()) continue;
    const auto error = [&](const std::string& reason) {
      return path + ":" + std::to_string(lineNumber) + ": " + reason;
    };

    std::int64_t a = 0;
    std::int64_t b = 0;
    if (words[0] == "fields" || words[0] == "scale") {
      if (!file.terms.empty()) return error(std::string(words[0]) + " after the first term");
      if (words.size() != 2 || !toInt64(words[1], a)) return error("expected one integer");
      if (words[0] == "fields") {
        if (a < 1 || a > 100000) return error("fields must be 1 to 100000");
        file.fields = static_cast<std::int32_t>(a);
      } else {
        if (a < 0 || a > remdb::kMostDecimals) return error("scale must be 0 to 9");
        file.scale = static_cast<std::int32_t>(a);
        // A second scale line replaces the first instead of multiplying on top of it.
        multiplier = 1;
        for (std::int64_t i = 0; i < a; ++i) multiplier *= 10;
      }
    } else if (words[0] == "term") {
      if (file.fields == 0) return error("term before fields");
      if (words.size() != 3 || !toInt64(words[1], a) || !toInt64(words[2], b) || a < 0 ||
          a > 99999999 || b < 0 || b > 99) {
        return error("expected: term YYYYMMDD HOUR");
      }
      const auto date = static_cast<std::int32_t>(a);
      const auto hour = static_cast<std::int32_t>(b);
      auto found = std::find_if(file.terms.begin(), file.terms.end(),
                                [&](const Term& t) { return t.date == date && t.hour == hour; });
      // A repeated term line reopens the earlier term, and its records are appended there.
      if (found == file.terms.end()) {
        file.terms.push_back(Term{date, hour, 0, {}});
        found = file.terms.end() - 1;
      }
      term = &*found;
    } else {
      if (term == nullptr) return error("record before the first term");
      if (words.size() != static_cast<std::size_t>(file.fields)) {
        return error("expected " + std::to_string(file.fields) + " integers, found " +
                     std::to_string(words.size()));
      }
      for (const auto word : words) {
        std::int64_t value = 0;
        // Dividing the limits keeps the multiplication below from overflowing. With scale 2 the
        // multiplier is 100, so -9999999 to 21474836 is accepted.
        if (!toInt64(word, value) || value < kMinValue / multiplier ||
            value > kMaxValue / multiplier) {
          return error("not an integer that fits a field: " + std::string(word));
        }
        term->values.push_back(value * multiplier);
      }
      ++term->records;
    }
  }
  if (file.fields == 0) return path + ": no fields line";
  return "";
}

const DataFile* DataCache::get(const std::string& path, std::string& error) {
  std::error_code failed;
  const auto time = std::filesystem::last_write_time(path, failed);
  // Skipped after a failure, since a successful second call would clear the error code.
  const auto size = failed ? 0 : std::filesystem::file_size(path, failed);
  if (failed) {
    error = path + ": " + failed.message();
    return nullptr;
  }
  const auto found = entries_.find(path);
  if (found != entries_.end() && found->second.time == time && found->second.size == size) {
    return &found->second.file;
  }
  // Time and size were taken before reading, so a later write that alters either makes the next
  // call parse again.
  Entry entry{time, size, DataFile{}};
  error = loadDataFile(path, entry.file);
  if (!error.empty()) {
    // Drops the outdated entry, which also ends the life of pointers handed out for this path.
    entries_.erase(path);
    return nullptr;
  }
  return &(entries_[path] = std::move(entry)).file;
}

}  // namespace obsserver
