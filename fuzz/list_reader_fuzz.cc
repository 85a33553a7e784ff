// The free-form number reader over a file: records of a shape chosen by the
// first byte (integers and reals in any order, as the model input, satellite
// and stations files have them), read until the file ends or fails.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "common/file_io.h"
#include "common/list_reader.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Bits 0-3: 1 to 16 items per record; bits 4-7: which of the first four are integers.
  std::uint8_t shape = 0;
  if (size > 0) {
    shape = data[0];
    ++data;
    --size;
  }
  const std::size_t itemCount = 1 + (shape & 15u);
  std::vector<std::int32_t> integers(itemCount);
  std::vector<double> reals(itemCount);
  std::vector<common::ListItem> items;
  for (std::size_t i = 0; i < itemCount; ++i) {
    const bool integer = i < 4 && ((shape >> (4 + i)) & 1u) != 0;
    items.push_back(integer ? common::ListItem::of(integers[i]) : common::ListItem::of(reals[i]));
  }

  const std::string path = fuzz::writeInput("list.txt", data, size);
  common::InputFile file;
  if (file.open(path) != 0) std::abort();
  common::ListReader reader(file);
  if (reader.skipLine() != 0) return 0;
  // Every record consumes at least one line, so this ends with the file.
  for (;;) {
    const int status = reader.readRecord(items);
    if (status != 0) break;
  }
  return 0;
}
