// The history file: every station's snow profile at the end of a term, read
// back by the run of the next term.
//
// A byte stream without header, record marks or padding, one entry per
// station in the order of the model input file:
//
//   depth    4 bytes               32-bit signed integer, little-endian: the
//                                  number of 1-cm cells of the profile
//   profile  16 x depth bytes      only when depth >= 1: cells from the snow
//                                  surface down, each the density (kg/m3) and
//                                  then the temperature mode (1.0 or 0.0) as
//                                  little-endian IEEE 754 doubles
//
// Entries carry no station numbers; entry i belongs to station i. A reader
// ignores whatever follows the entries it needs. Older files may hold a
// negative depth: it has no profile bytes and means no snow.
//
// Values are coded byte by byte, so the file is the same on every host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/file_io.h"
#include "common/mod_errors.h"

namespace barucalc {

inline constexpr std::size_t kHistoryDepthBytes = 4;
inline constexpr std::size_t kHistoryValueBytes = 8;
inline constexpr std::size_t kHistoryValuesPerCell = 2;
inline constexpr std::size_t kHistoryCellBytes = kHistoryValuesPerCell * kHistoryValueBytes;

void encodeInt32(std::int32_t value, unsigned char* out);  // 4 bytes
std::int32_t decodeInt32(const unsigned char* in);
void encodeDouble(double value, unsigned char* out);  // 8 bytes
double decodeDouble(const unsigned char* in);

// Appends the bytes of one entry to out: depth, then 2 x max(depth, 0) values
// of profile. REQUIRES: profile holds at least that many values.
void appendHistoryEntry(std::string& out, std::int32_t depth, std::span<const double> profile);

// Reads the next entry into depth (a stored negative depth gives 0) and
// profile (sized 2 x depth; its old content is dropped). storedDepth, when
// given, receives the depth as the file holds it.
// A depth whose profile would run past the end of the file is found before
// anything is allocated, so a corrupt depth cannot make us allocate gigabytes
// (a history that is not a regular file has no size to check against).
// Returns 0; kFileReadError with errorMsg = path and errorCode = kEndOfFile,
// kCorrupt or the errno; kMemoryError with errorMsg "snowDepthData_old".
common::ErrorKind readHistoryEntry(common::InputFile& file, const std::string& path,
                                   std::int32_t& depth, std::vector<double>& profile,
                                   std::int32_t* storedDepth = nullptr);

// The rule every stored cell keeps: a density that is a finite number no higher than the cap
// (kMaxCellDensity; the model caps every cell after each step), and a mode of exactly 1.0 or 0.0.
// Densities below zero pass: the step that keeps an unchanged pack under precipitation moves
// every cell by a whole number each term, downward in the cold, with no floor, so a shallow pack
// in a long cold spell goes below zero in a season that is perfectly valid.
// Returns the first cell (from 1) of profile that breaks the rule, or 0 when none does.
std::size_t firstUnsoundCell(std::span<const double> profile);

// Writes one entry (see appendHistoryEntry). Returns 0 or the file's status.
[[nodiscard]] int writeHistoryEntry(common::OutputFile& file, std::int32_t depth,
                                    std::span<const double> profile);

}  // namespace barucalc
