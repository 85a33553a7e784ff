#include "barucalc/history.h"

#include <bit>
#include <limits>

#include "common/alloc.h"
#include "common/mod_errors.h"

namespace barucalc {

static_assert(std::numeric_limits<double>::is_iec559, "the history stores IEEE 754 doubles");
static_assert(sizeof(double) == kHistoryValueBytes);

void encodeInt32(std::int32_t value, unsigned char* out) {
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
    bits |= static_cast<std::uint64_t>(in[i]) << (8 * i);
  }
  return std::bit_cast<double>(bits);
}

void appendHistoryEntry(std::string& out, std::int32_t depth, std::span<const double> profile) {
  unsigned char bytes[kHistoryValueBytes];
  encodeInt32(depth, bytes);
  out.append(reinterpret_cast<const char*>(bytes), kHistoryDepthBytes);
  const std::size_t values =
      depth > 0 ? kHistoryValuesPerCell * static_cast<std::size_t>(depth) : 0;
  for (std::size_t i = 0; i < values; ++i) {
    encodeDouble(profile[i], bytes);
    out.append(reinterpret_cast<const char*>(bytes), kHistoryValueBytes);
  }
}

int readHistoryEntry(common::InputFile& file, const std::string& path, std::int32_t& depth,
                     std::vector<double>& profile, std::int32_t* storedDepth) {
  unsigned char bytes[kHistoryValueBytes];
  if (int status = file.readExactly(bytes, kHistoryDepthBytes)) {
    return common::fail(common::kFileReadError, status, path);
  }
  const std::int32_t stored = decodeInt32(bytes);
  if (storedDepth != nullptr) *storedDepth = stored;
  depth = stored > 0 ? stored : 0;

  const std::int64_t profileBytes = static_cast<std::int64_t>(kHistoryCellBytes) * depth;
  const std::int64_t left = file.bytesLeft();
  if (left >= 0 && profileBytes > left) {
    return common::fail(common::kFileReadError, common::kCorrupt, path);
  }
  const std::size_t values = kHistoryValuesPerCell * static_cast<std::size_t>(depth);
  if (int kind =
          common::allocateArray(profile, static_cast<long long>(values), "snowDepthData_old")) {
    return kind;
  }
  for (double& value : profile) {
    if (int status = file.readExactly(bytes, kHistoryValueBytes)) {
      return common::fail(common::kFileReadError, status, path);
    }
    value = decodeDouble(bytes);
  }
  return common::kNoError;
}

int writeHistoryEntry(common::OutputFile& file, std::int32_t depth,
                      std::span<const double> profile) {
  std::string bytes;
  appendHistoryEntry(bytes, depth, profile);
  return file.write(bytes);
}

}  // namespace barucalc
