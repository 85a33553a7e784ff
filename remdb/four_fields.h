// Value fields four at a time, with 256-bit integer vectors where the processor has them. A
// term block carries hundreds of thousands of fields; read one by one, their varying numbers of
// digits cost a mispredicted branch nearly every field.
#pragma once

#include <cstddef>

namespace remdb {

// Bytes before the first field that decodeFourFields reads (and ignores): each field is loaded
// as the last ten bytes of sixteen, so that its digits end where the vector ends.
inline constexpr int kBytesBeforeFourFields = 6;

// True when decodeFourFields can run on this processor.
bool fourFieldsAtOnce();

// Reads the four fields of kFieldWidth characters from first on into values, each as
// decodeField reads it, when every one is in the form the server writes: blanks, an optional
// sign, then digits up to the field's end. Gives false and writes nothing when one is not, or
// when fourFieldsAtOnce() is false; the caller then reads them one by one. The
// kBytesBeforeFourFields bytes before first must be readable.
bool decodeFourFields(const char* first, float* values);

// Reads the fields from first on four at a time, as decodeFourFields does, up to count fields
// and until four are not in the server's form. Gives how many were read: a multiple of four,
// 0 when fourFieldsAtOnce() is false.
std::size_t decodeFieldRun(const char* first, std::size_t count, float* values);

}  // namespace remdb
