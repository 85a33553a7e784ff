// Reader of one namelist group in a settings file:
//
//   &GROUP key = value, key = 'text'   ! comment
//     other = 5 /
//
// Assignments are separated by commas, blanks or line breaks, in any order;
// keys and the group name are matched without regard to case; integers are
// decimal (an optional sign); texts stand in apostrophes or double quotes, a
// doubled quote inside standing for one. A text is kept padded with blanks to
// its fixed width (use it through trimTrailingBlanks); a text longer than its
// width, blanks at its end not counted, is a failure, as a cut name or path
// would name something else. Other groups before the wanted one are skipped.
// A missing group, an unknown key, a value that does not suit its key, or a
// missing closing slash is a failure.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/mod_errors.h"

namespace common {

struct NamelistItem {
  enum class Type { kInteger, kText };
  std::string_view key;  // as the program names it; matched without regard to case
  Type type;
  std::int32_t* integer = nullptr;  // kInteger
  std::string* text = nullptr;      // kText
  std::size_t width = 0;            // kText: the fixed width

  static NamelistItem integerItem(std::string_view key, std::int32_t* target) {
    return {key, Type::kInteger, target, nullptr, 0};
  }
  static NamelistItem textItem(std::string_view key, std::string* target, std::size_t width) {
    return {key, Type::kText, nullptr, target, width};
  }
};

// Where and why a read failed, for the operator: the line (from 1; 0 for a
// missing group, which has none) and what is wrong, naming the key and the
// value ("unknown key FILENAME_HISTRY", "DBNAME value 'SNOWDB' is longer than
// its 4 characters").
struct NamelistError {
  int line = 0;
  std::string reason;
};

// Reads the group from text into the items' targets. Keys left out leave their
// targets as they were; keys read before a failure keep what they got.
// Returns 0 or a negative Status of mod_errors.h (kGroupMissing, kUnknownKey,
// kBadValue, kOutOfRange, kNamelistSyntax).
[[nodiscard]] int readNamelist(std::string_view text, std::string_view group,
                               std::span<const NamelistItem> items, NamelistError* where = nullptr);

// Reads the settings file as both programs do: the file is opened with status
// "unknown" (a missing file is created empty, and the read then fails), and the
// group is read from it. Returns 0, kFileOpenError or kFileReadError with
// errorCode and errorMsg (= path) set; a read that fails in the text also sets
// errorDetail to "path line N: reason".
ErrorKind loadNamelistFile(const std::string& path, std::string_view group,
                           std::span<const NamelistItem> items);

}  // namespace common
