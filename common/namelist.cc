#include "common/namelist.h"

#include <charconv>

#include "common/ascii.h"
#include "common/file_io.h"
#include "common/mod_errors.h"

namespace common {
namespace {

bool isNameChar(char c) {
  const char lower = toLower(c);
  return (lower >= 'a' && lower <= 'z') || isDigit(c) || c == '_';
}

// A cursor over the settings text. Every function advances only over what it
// accepts and records the first failure.
class Cursor {
 public:
  Cursor(std::string_view text, NamelistError* where) : text_(text), where_(where) {}

  bool atEnd() const { return pos_ >= text_.size(); }
  char peek() const { return atEnd() ? '\0' : text_[pos_]; }
  void advance() {
    if (text_[pos_] == '\n') ++line_;
    ++pos_;
  }

  // Skips blanks, tabs, line breaks and '!' comments; with commas also the
  // commas that separate assignments.
  void skipSpace(bool commas) {
    while (!atEnd()) {
      const char c = peek();
      if (c == '!') {
        while (!atEnd() && peek() != '\n') advance();
      } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || (commas && c == ',')) {
        advance();
      } else {
        break;
      }
    }
  }

  std::string_view name() {
    const std::size_t start = pos_;
    while (!atEnd() && isNameChar(peek())) advance();
    return text_.substr(start, pos_ - start);
  }

  // Skips to the line after the current one (other groups and stray text
  // before the wanted group are not ours to judge).
  void skipLine() {
    while (!atEnd() && peek() != '\n') advance();
    if (!atEnd()) advance();
  }

  int line() const { return line_; }

  // Records the first failure at the current line, or at the given one (where
  // a value began; 0 for a failure that has no line of its own).
  int failAt(int status, std::string_view reason) { return failAt(status, reason, line_); }
  int failAt(int status, std::string_view reason, int line) {
    if (where_ != nullptr) {
      where_->line = line;
      where_->reason = std::string(reason);
    }
    return status;
  }

  // The token of a non-text value: up to a separator, the slash or a comment.
  std::string_view bareToken() {
    const std::size_t start = pos_;
    while (!atEnd()) {
      const char c = peek();
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',' || c == '/' || c == '!')
        break;
      advance();
    }
    return text_.substr(start, pos_ - start);
  }

  // A quoted text with doubled quotes standing for one; false when unclosed.
  bool quoted(std::string& value) {
    const char quote = peek();
    advance();
    value.clear();
    while (!atEnd()) {
      const char c = peek();
      advance();
      if (c == quote) {
        if (peek() == quote) {
          value.push_back(quote);
          advance();
          continue;
        }
        return true;
      }
      value.push_back(c);
    }
    return false;
  }

 private:
  std::string_view text_;
  NamelistError* where_;
  std::size_t pos_ = 0;
  int line_ = 1;
};

int parseInteger(std::string_view token, std::int32_t& value) {
  if (!token.empty() && token.front() == '+') token.remove_prefix(1);
  if (token.empty()) return kBadValue;
  std::int32_t parsed = 0;
  const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), parsed);
  if (error == std::errc::result_out_of_range) return kOutOfRange;
  if (error != std::errc() || end != token.data() + token.size()) return kBadValue;
  value = parsed;
  return 0;
}

const NamelistItem* findItem(std::span<const NamelistItem> items, std::string_view key) {
  for (const NamelistItem& item : items) {
    if (equalsIgnoringCase(item.key, key)) return &item;
  }
  return nullptr;
}

// A value as a reason shows it: whole when short, else its beginning and its length.
std::string shown(std::string_view value) {
  constexpr std::size_t kShownChars = 60;
  // Appended piece by piece: "'" + std::string(...) trips a false -Wrestrict of g++ 12 at -O3.
  std::string text = "'";
  if (value.size() <= kShownChars) return text.append(value).append("'");
  return text.append(value.substr(0, kShownChars))
      .append("...' (")
      .append(std::to_string(value.size()))
      .append(" characters)");
}

int readValue(Cursor& cursor, const NamelistItem& item) {
  const int line = cursor.line();
  const std::string key(item.key);
  if (item.type == NamelistItem::Type::kText) {
    const char c = cursor.peek();
    if (c != '\'' && c != '"') {
      return cursor.failAt(kBadValue, key + " value is not a text in quotes", line);
    }
    std::string value;
    if (!cursor.quoted(value)) {
      return cursor.failAt(kNamelistSyntax, key + " text has no closing quote", line);
    }
    // Cut to its width, a database name or a path would name something else
    // (DBNAME 'SNOWDB' would read SNOW), and the run would go on with it.
    // Blanks at the end are only padding.
    const std::string_view kept = trimTrailingBlanks(value);
    if (kept.size() > item.width) {
      return cursor.failAt(kBadValue,
                           key + " value " + shown(kept) + " is longer than its " +
                               std::to_string(item.width) + " characters",
                           line);
    }
    value.resize(item.width, ' ');
    *item.text = std::move(value);
    return 0;
  }
  const std::string_view token = cursor.bareToken();
  std::int32_t value = 0;
  const int status = parseInteger(token, value);
  if (status == kOutOfRange) {
    return cursor.failAt(status, key + " value " + shown(token) + " does not fit 32 bits", line);
  }
  if (status != 0) {
    return cursor.failAt(status, key + " value " + shown(token) + " is not an integer", line);
  }
  *item.integer = value;
  return 0;
}

}  // namespace

int readNamelist(std::string_view text, std::string_view group, std::span<const NamelistItem> items,
                 NamelistError* where) {
  Cursor cursor(text, where);
  // Find "&GROUP"; anything else before it is skipped line by line.
  for (;;) {
    cursor.skipSpace(false);
    if (cursor.atEnd()) {
      return cursor.failAt(kGroupMissing, "no &" + std::string(group) + " group", 0);
    }
    if (cursor.peek() == '&') {
      cursor.advance();
      if (equalsIgnoringCase(cursor.name(), group)) break;
    }
    cursor.skipLine();
  }
  for (;;) {
    cursor.skipSpace(true);
    if (cursor.atEnd()) {
      return cursor.failAt(kNamelistSyntax,
                           "the &" + std::string(group) + " group has no closing '/'");
    }
    if (cursor.peek() == '/') return 0;
    const std::string_view key = cursor.name();
    if (key.empty()) {
      const char c = cursor.peek();
      return cursor.failAt(kNamelistSyntax,
                           std::isprint(static_cast<unsigned char>(c))
                               ? "a key was expected, not '" + std::string(1, c) + "'"
                               : std::string("a key was expected"));
    }
    const NamelistItem* item = findItem(items, key);
    if (item == nullptr) return cursor.failAt(kUnknownKey, "unknown key " + std::string(key));
    cursor.skipSpace(false);
    if (cursor.peek() != '=') {
      return cursor.failAt(kNamelistSyntax, "'=' was expected after " + std::string(key));
    }
    cursor.advance();
    cursor.skipSpace(false);
    const int status = readValue(cursor, *item);
    if (status != 0) return status;
  }
}

ErrorKind loadNamelistFile(const std::string& path, std::string_view group,
                           std::span<const NamelistItem> items) {
  std::string text;
  bool openFailed = false;
  const int status = readWholeFile(path, /*createIfMissing=*/true, text, openFailed);
  if (status != 0) return fail(openFailed ? kFileOpenError : kFileReadError, status, path);
  NamelistError where;
  const int parsed = readNamelist(text, group, items, &where);
  if (parsed != 0) {
    std::string detail = path;
    if (where.line > 0) detail += " line " + std::to_string(where.line);
    detail += ": " + where.reason;
    // A missing settings file has just been created empty: say so, or the
    // operator looks for a group in a file that was never written.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) detail += " (the file is empty)";
    return failWithDetail(kFileReadError, parsed, path, std::move(detail));
  }
  errorCode = 0;
  return kNoError;
}

}  // namespace common
