// The settings of the operational cycle: one namelist group &SNOWRUN.
//
//   &SNOWRUN
//     WORKDIR = '/var/lib/snow',                 ! history, state, snapshots, terms, log
//     FILENAME_STATIONSLONLAT = 'stations.txt',
//     DBNAME = 'SHOT', DBHOST = '127.0.0.1', DBCODE = 1, DBPORT = 40123,   ! DBPORT optional
//     SWERHOLAYERSCOUNT = 4,
//     FIRSTTERM = '2023022700',                  ! where the season starts
//     ... optional keys: see Settings
//   /
//
// Relative paths are taken from the folder of the settings file, so cron may start the
// program anywhere.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "snowrun/term.h"

namespace snowrun {

// The gridded products of a term, written by meshfill from the stations' swe: the region and
// spacing of its grid (meshfill's -R and -I) and its refinement eps, checked as numbers.
struct ProductSettings {
  std::string region;   // WEST/EAST/SOUTH/NORTH
  std::string spacing;  // DX or DX/DY
  std::string eps;
};

struct Settings {
  std::string workDir;
  std::string stationsFile;
  std::string dbName;
  std::string dbHost;
  std::int32_t dbCode = 0;
  std::optional<std::int32_t> dbPort;
  std::int32_t layersCount = 0;
  // With YYYYMMDDHH standing for the term; empty when there is no satellite data.
  std::string satellitePattern;
  std::optional<Term> firstTerm;
  std::int32_t snapshotsKept = 16;
  // A term whose stations with reports are fewer than this share of all is an outage.
  std::int32_t outagePercent = 50;
  std::int32_t dueDelayMinutes = 60;
  std::string timeZone = "UTC";
  std::string programsDir;                  // empty: found beside snowrun
  std::optional<ProductSettings> products;  // none: the terms get no gridded products
};

// Reads the group from the file at path (which must exist: a missing file is not created).
// Returns "" or one line that says what is wrong, naming the key and the line.
[[nodiscard]] std::string loadSettings(const std::string& path, Settings& settings);

// The satellite file of a term: the pattern with YYYYMMDDHH replaced.
std::string satelliteFileOf(const std::string& pattern, Term term);

}  // namespace snowrun
