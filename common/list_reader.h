// Reader of records "in free form": a record is K numbers separated by blanks
// and/or one comma, continued on the next line when a line holds fewer; the
// rest of the line after the K-th number is skipped, so every record starts on
// a new line.
//
// Integers take an optional sign and digits only (a decimal point or exponent
// fails). Reals take integer, fixed-point or exponent notation (E or D as the
// exponent letter) and the spellings NaN and Inf/Infinity. Empty values
// between commas, repeat counts (r*c) and a slash that ends a record early are
// not accepted: the writers never produce them, and a loud failure is safer.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/file_io.h"

namespace common {

struct ListItem {
  std::int32_t* integer = nullptr;  // exactly one of the two is set
  double* real = nullptr;

  static ListItem of(std::int32_t& target) { return {&target, nullptr}; }
  static ListItem of(double& target) { return {nullptr, &target}; }
};

// Token converters, whole-token and strict. Return 0 or a negative Status.
[[nodiscard]] int parseListInteger(std::string_view token, std::int32_t& value);
[[nodiscard]] int parseListReal(std::string_view token, double& value);

class ListReader {
 public:
  explicit ListReader(InputFile& file) : file_(file) {}

  // Reads and discards one line (a header). Returns 0, kEndOfFile or an errno.
  [[nodiscard]] int skipLine();

  // Reads one record into the items, in order. Returns 0, kEndOfFile when the
  // file ends before the last item, a negative Status for a malformed field,
  // or an errno. Items before the failing one keep what was read.
  [[nodiscard]] int readRecord(std::span<const ListItem> items);

  // The line of the file where the last failure happened (1-based).
  std::int64_t lineNumber() const { return file_.lineNumber(); }

 private:
  InputFile& file_;
  std::string line_;
};

}  // namespace common
