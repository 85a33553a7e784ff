/*
 * Turns one station's snow pack into history bytes and back: a depth, then a density and a mode
 * for each cell, lowest byte first whatever the machine's byte order. Writing builds the whole
 * entry in memory; reading takes the depth first and uses it to size the profile. The reader
 * checks only that enough bytes exist, so judging the values is a separate step, firstUnsoundCell,
 * which it does not call.
 */
#include "barucalc/history.h"

#include <bit>
#include <cmath>
#include <limits>

#include "barucalc/mod_snowdepthconst.h"
#include "common/alloc.h"
#include "common/mod_errors.h"

namespace barucalc {

static_assert(std::numeric_limits<double>::is_iec559, "the history stores IEEE 754 doubles");
// The reader decodes in place, which works only if a stored value is as wide as a double.
static_assert(sizeof(double) == kHistoryValueBytes);

void encodeInt32(std::int32_t value, unsigned char* out) {
  // Shifting the unsigned form keeps negative depths intact: -2 becomes FFFFFFFE and its byte FE
  // goes out first.
  const auto bits = static_cast<std::uint32_t>(value);
  for (std::size_t i = 0; i < kHistoryDepthBytes; ++i) {
    out[i] = static_cast<unsigned char>(bits >> (8 * i));
  }
}

std::int32_t decodeInt32(const unsigned char* in) {
  std::uint32_t bits = 0;
  for (std::size_t i = 0; i < kHistoryDepthBytes; ++i) {
    bits |= static_cast<std::uint32_t>(in[i]) << (8 * i);
  }
  return static_cast<std::int32_t>(bits);
}

void encodeDouble(double value, unsigned char* out) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  for (std::size_t i = 0; i < kHistoryValueBytes; ++i) {
    out[i] = static_cast<unsigned char>(bits >> (8 * i));
  }
}

double decodeDouble(const unsigned char* in) {
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < kHistoryValueBytes; ++i) {
    // Widened before the shift, as a promoted int is too narrow for the upper bytes.
    bits |= static_cast<std::uint64_t>(in[i]) << (8 * i);
  }
  return std::bit_cast<double>(bits);
}

// The profile must hold two values per cell of depth. A negative depth is stored as it is, with no
// cells after it.
void appendHistoryEntry(std::string& out, std::int32_t depth, std::span<const double> profile) {
  const std::size_t values =
      depth > 0 ? kHistoryValuesPerCell * static_cast<std::size_t>(depth) : 0;
  const std::size_t start = out.size();
  out.resize(start + kHistoryDepthBytes + values * kHistoryValueBytes);
  // Taken after the resize, which may move the buffer.
  auto* bytes = reinterpret_cast<unsigned char*>(out.data() + start);
  encodeInt32(depth, bytes);
  bytes += kHistoryDepthBytes;
  for (std::size_t i = 0; i < values; ++i, bytes += kHistoryValueBytes) {
    encodeDouble(profile[i], bytes);
  }
}

// A failure can leave depth and profile already changed, so callers should use them only after
// kNoError.
common::ErrorKind readHistoryEntry(common::InputFile& file, const std::string& path,
                                   std::int32_t& depth, std::vector<double>& profile,
                                   std::int32_t* storedDepth) {
  unsigned char bytes[kHistoryValueBytes];
  if (int status = file.readExactly(bytes, kHistoryDepthBytes)) {
    return common::fail(common::kFileReadError, status, path);
  }
  const std::int32_t stored = decodeInt32(bytes);
  if (storedDepth != nullptr) *storedDepth = stored;
  // The caller gets 0 for a negative depth; the raw number survives only in storedDepth.
  depth = stored > 0 ? stored : 0;

  // Computed in 64 bits and checked before allocating, so a damaged depth ends as a read error and
  // not as a huge allocation.
  const std::int64_t profileBytes = static_cast<std::int64_t>(kHistoryCellBytes) * depth;
  if (!file.holdsAtLeast(profileBytes)) {
    return common::fail(common::kFileReadError, common::kCorrupt, path);
  }
  const std::size_t values = kHistoryValuesPerCell * static_cast<std::size_t>(depth);
  if (common::ErrorKind kind =
          common::allocateArray(profile, static_cast<long long>(values), "snowDepthData_old")) {
    return kind;
  }
  // The profile's bytes are read in one piece into the profile's own storage
  // and decoded in place, value by value.
  if (int status = file.readExactly(profile.data(), values * kHistoryValueBytes)) {
    return common::fail(common::kFileReadError, status, path);
  }
  auto* raw = reinterpret_cast<unsigned char*>(profile.data());
  for (std::size_t i = 0; i < values; ++i) {
    // decodeDouble gathers all bytes of the value before the assignment overwrites them.
    profile[i] = decodeDouble(raw + i * kHistoryValueBytes);
  }
  return common::kNoError;
}

// Returns the cell's number counted from 1, so that 0 can mean that none was found.
std::size_t firstUnsoundCell(std::span<const double> profile) {
  // The model writes a mode only as the literals 1.0 and 0.0, so -0.0 is a flipped bit too.
  constexpr std::uint64_t kColdBits = std::bit_cast<std::uint64_t>(1.0);
  constexpr std::uint64_t kWarmBits = std::bit_cast<std::uint64_t>(0.0);
  for (std::size_t i = 0; i + 1 < profile.size(); i += kHistoryValuesPerCell) {
    const double density = profile[i];
    const std::uint64_t mode = std::bit_cast<std::uint64_t>(profile[i + 1]);
    if (!std::isfinite(density) || density > kMaxCellDensity ||
        (mode != kColdBits && mode != kWarmBits)) {
      return i / kHistoryValuesPerCell + 1;
    }
  }
  return 0;
}

int writeHistoryEntry(common::OutputFile& file, std::int32_t depth,
                      std::span<const double> profile) {
  std::string bytes;
  appendHistoryEntry(bytes, depth, profile);
  return file.write(bytes);
}

}  // namespace barucalc
