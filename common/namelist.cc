#include "common/namelist.h"

#include <cctype>
#include <charconv>

#include "common/file_io.h"
#include "common/mod_errors.h"

namespace common {
namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

bool isNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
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

  int failAt(int status, std::string_view reason) {
    if (where_ != nullptr) {
      where_->line = line_;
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

int readValue(Cursor& cursor, const NamelistItem& item) {
  if (item.type == NamelistItem::Type::kText) {
    const char c = cursor.peek();
    if (c != '\'' && c != '"') return cursor.failAt(kBadValue, "text value without quotes");
    std::string value;
    if (!cursor.quoted(value)) return cursor.failAt(kNamelistSyntax, "unclosed text");
    value.resize(item.width, ' ');
    *item.text = std::move(value);
    return 0;
  }
  const std::string_view token = cursor.bareToken();
  std::int32_t value = 0;
  const int status = parseInteger(token, value);
  if (status != 0) return cursor.failAt(status, "not a 32-bit integer");
  *item.integer = value;
  return 0;
}

}  // namespace

int readNamelist(std::string_view text, std::string_view group,
                 std::span<const NamelistItem> items, NamelistError* where) {
  Cursor cursor(text, where);
  // Find "&GROUP"; anything else before it is skipped line by line.
  for (;;) {
    cursor.skipSpace(false);
    if (cursor.atEnd()) return cursor.failAt(kGroupMissing, "group not found");
    if (cursor.peek() == '&') {
      cursor.advance();
      if (equalsIgnoringCase(cursor.name(), group)) break;
    }
    cursor.skipLine();
  }
  for (;;) {
    cursor.skipSpace(true);
    if (cursor.atEnd()) return cursor.failAt(kNamelistSyntax, "missing closing slash");
    if (cursor.peek() == '/') return 0;
    const std::string_view key = cursor.name();
    if (key.empty()) return cursor.failAt(kNamelistSyntax, "expected a key");
    const NamelistItem* item = findItem(items, key);
    if (item == nullptr) return cursor.failAt(kUnknownKey, "unknown key");
    cursor.skipSpace(false);
    if (cursor.peek() != '=') return cursor.failAt(kNamelistSyntax, "expected '='");
    cursor.advance();
    cursor.skipSpace(false);
    const int status = readValue(cursor, *item);
    if (status != 0) return status;
  }
}

int loadNamelistFile(const std::string& path, std::string_view group,
                     std::span<const NamelistItem> items) {
  std::string text;
  bool openFailed = false;
  const int status = readWholeFile(path, /*createIfMissing=*/true, text, openFailed);
  if (status != 0) return fail(openFailed ? kFileOpenError : kFileReadError, status, path);
  const int parsed = readNamelist(text, group, items);
  if (parsed != 0) return fail(kFileReadError, parsed, path);
  errorCode = 0;
  return kNoError;
}

}  // namespace common
