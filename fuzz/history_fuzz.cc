// The history reader on an arbitrary file: entries are read until the file
// is used up or refused. Every entry must stay within the bytes the file had
// (a corrupt depth is refused before anything is allocated), and a refusal is
// kind 3 naming the path.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "barucalc/history.h"
#include "common/file_io.h"
#include "common/mod_errors.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::writeInput("history.bin", data, size);
  common::InputFile file;
  if (file.open(path) != 0) std::abort();
  std::size_t used = 0;
  std::vector<double> profile;
  while (!file.atEnd()) {
    std::int32_t depth = 0;
    std::int32_t stored = 0;
    const int kind = barucalc::readHistoryEntry(file, path, depth, profile, &stored);
    if (kind != common::kNoError) {
      if (kind != common::kFileReadError || common::errorMsg != path) std::abort();
      break;
    }
    if (depth < 0 || (stored > 0 && depth != stored)) std::abort();
    if (profile.size() != 2u * static_cast<std::size_t>(depth)) std::abort();
    used += barucalc::kHistoryDepthBytes +
            barucalc::kHistoryCellBytes * static_cast<std::size_t>(depth);
    if (used > size) std::abort();
    // Written back, the entry is the same bytes (a negative depth is written as read).
    std::string bytes;
    barucalc::appendHistoryEntry(bytes, stored > 0 ? depth : stored, profile);
    if (bytes.compare(0, bytes.size(), reinterpret_cast<const char*>(data) + used - bytes.size(),
                      bytes.size()) != 0) {
      std::abort();
    }
  }
  return 0;
}
