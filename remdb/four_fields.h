// Value fields four at a time, with 256-bit integer vectors where the processor has them: a
// term block carries hundreds of thousands of fields (why this pays: bench/notes/loader.md).
#pragma once

#include <cstddef>

namespace remdb {

// Bytes before the first field that decodeFieldRun reads (and ignores): each field is loaded
// as the last ten bytes of sixteen, so that its digits end where the vector ends.
inline constexpr int kBytesBeforeFourFields = 6;

// True when decodeFieldRun can read fields on this processor.
bool fourFieldsAtOnce();

// Reads the fields of kFieldWidth characters from first on into values, four at a time, each as
// decodeField reads it, up to count fields and as long as every one of the next four is in the
// form the server writes: blanks, an optional sign, then digits up to the field's end. Gives
// how many were read, a multiple of four (0 when fourFieldsAtOnce() is false); of the four that
// stopped it, nothing is written, and the caller reads them one by one. The
// kBytesBeforeFourFields bytes before first must be readable.
std::size_t decodeFieldRun(const char* first, std::size_t count, float* values);

}  // namespace remdb
