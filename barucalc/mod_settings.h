// Run settings of barucalc, read once at start from the namelist group
// BARUCALC of "./barucalc.nl".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "barucalc/mod_commondata.h"
#include "common/mod_errors.h"

namespace barucalc {

inline constexpr const char* kSettingsPath = "./barucalc.nl";
inline constexpr const char* kSettingsGroup = "BARUCALC";
// Paths are held blank-padded to this width; use them through settingPath().
inline constexpr std::size_t kPathWidth = 1024;

extern std::int32_t pointsCount;         // station records to read from the model input
extern std::int32_t satelliteDataCount;  // records of the satellite file
extern std::int32_t sweRhoLayersCount;   // output layers per station
extern std::int32_t year;                // the term; echoed only
extern std::int32_t month;
extern std::int32_t day;
extern std::int32_t hour;
extern std::string filename_history;
extern std::string filename_baruIn;
extern std::string filename_baruResult;
extern std::string filename_satelliteData;

// Prints ">>> Loading settings...", reads the settings file and echoes every
// value on a line of its own, then an empty line. A key left out of the file
// leaves its setting at 0 or blank (every setting is reset first, so a
// second call in one process sees only what the file says).
// Returns 0; kFileOpenError or kFileReadError with errorMsg = "./barucalc.nl"
// and errorCode = the status. A missing file is created empty and fails as a
// read error.
common::ErrorKind loadSettings();

// Output layers a run takes at most. A layer holds at least one cell, so layers beyond the
// deepest pack (kDeepestPack) are always empty; each still costs two numbers in every station's
// row, so a count far above it could only fill the memory and the disk.
inline constexpr std::int32_t kMostLayers = kDeepestPack;

// The settings a run cannot go on with, though they load: an empty FILENAME_HISTORY or
// FILENAME_BARURESULT (there would be nothing to write, or a history named ".tmp"), and a
// SWERHOLAYERSCOUNT below 0 or above kMostLayers. Call after loadSettings().
// Returns 0, or kFileReadError with errorMsg "./barucalc.nl: " and what is wrong with which key,
// errorCode = kBadValue, and errorDetail adding the value and why it cannot serve.
common::ErrorKind checkRunSettings();

// A path setting without its padding.
std::string settingPath(const std::string& padded);

}  // namespace barucalc
