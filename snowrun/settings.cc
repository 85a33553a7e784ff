/*
 * Turns one namelist group into a checked Settings. loadSettings reads the file whole, lets the
 * namelist reader fill local variables, checks them one after another and copies them to the
 * caller's struct. The first problem found ends the call and comes back as text, an empty string
 * meaning success. Text values are trimmed before they are tested or stored, and paths are then
 * resolved against the folder of the settings file. satelliteFileOf later turns the stored pattern
 * into the path for one term.
 */
#include "snowrun/settings.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include "common/file_io.h"
#include "common/mod_errors.h"
#include "common/namelist.h"

namespace snowrun {
namespace {

constexpr std::size_t kPathWidth = 1024;
// Marks a number key that the file did not give. Zero cannot serve for that: DBCODE = 0 counts as
// set.
constexpr std::int32_t kUnset = std::numeric_limits<std::int32_t>::min();

std::string trimmed(const std::string& text) {
  return std::string(common::trimTrailingBlanks(text));
}

// A bare name gives ".", "/snowrun.nl" gives "/" instead of an empty string, and
// "/etc/snow/snowrun.nl" gives "/etc/snow".
std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

// An empty path stays empty; joined to the folder, an optional key left out would turn into the
// folder itself.
std::string absoluteFrom(const std::string& folder, const std::string& path) {
  if (path.empty()) return path;
  std::filesystem::path full = path;
  if (full.is_relative()) {
    std::error_code error;
    // The folder may be relative too, as "." is, so it is first completed from the current
    // directory.
    full = std::filesystem::absolute(folder, error) / full;
  }
  // Works on the text alone, so the file need not exist: "/etc/snow" with "../a.txt" gives
  // "/etc/a.txt". A slash at the end survives this step and is cut off below, except for the root
  // "/".
  std::string text = full.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

// "A/B/...": between least and most finite numbers, each positive when positive is set.
bool isNumberList(const std::string& text, std::size_t least, std::size_t most, bool positive) {
  std::size_t count = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = text.find('/', start);
    // After the last slash the length is npos - start, which substr cuts down to what is left of
    // the text.
    const std::string part = text.substr(start, slash - start);
    char* end = nullptr;
    const double value = std::strtod(part.c_str(), &end);
    // strtod stops at the first character it cannot use, so the whole part must be consumed. An
    // empty part needs its own test because there end equals the start and would pass. strtod
    // accepts "nan" and "inf"; isfinite turns them away.
    if (part.empty() || end != part.c_str() + part.size() || !std::isfinite(value) ||
        (positive && !(value > 0.0))) {
      return false;
    }
    ++count;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  // The count is judged last: "20/45/50" holds three good numbers and still fails as a region,
  // which needs four.
  return count >= least && count <= most;
}

// The three product keys come together or not at all.
std::string readProducts(const std::string& path, const std::string& region,
                         const std::string& spacing, const std::string& eps,
                         std::optional<ProductSettings>& products) {
  if (region.empty() && spacing.empty() && eps.empty()) return "";
  if (region.empty() || spacing.empty() || eps.empty()) {
    return path + ": PRODUCTREGION, PRODUCTSPACING and PRODUCTEPS go together";
  }
  if (!isNumberList(region, 4, 4, false)) {
    return path + ": PRODUCTREGION '" + region + "' is not WEST/EAST/SOUTH/NORTH";
  }
  if (!isNumberList(spacing, 1, 2, true)) {
    return path + ": PRODUCTSPACING '" + spacing + "' is not DX or DX/DY, positive";
  }
  if (!isNumberList(eps, 1, 1, true)) {
    return path + ": PRODUCTEPS '" + eps + "' is not a positive number";
  }
  // Stored as the text that was checked, not as doubles, so the digits stay as they were written.
  products = ProductSettings{region, spacing, eps};
  return "";
}

}  // namespace

std::string loadSettings(const std::string& path, Settings& settings) {
  std::string text;
  bool openFailed = false;
  if (const int status = common::readWholeFile(path, false, text, openFailed); status != 0) {
    return "cannot read the settings file " + path + ": " + common::statusText(status);
  }
  std::string workDir, stations, dbName, dbHost, satellite, firstTerm, timeZone, programs;
  std::string productRegion, productSpacing, productEps;
  // The last three start from the caller's values, so a key left out keeps its default. The others
  // start at kUnset, which the checks below look for.
  std::int32_t dbCode = kUnset, dbPort = kUnset, layers = kUnset, kept = settings.snapshotsKept,
               outage = settings.outagePercent, delay = settings.dueDelayMinutes;
  // Ties each key to the local that receives its value, so the locals must live until readNamelist
  // returns. A new key needs a line here, or it is refused as unknown, and a copy into settings
  // further down.
  const std::array items = {
      common::NamelistItem::textItem("WORKDIR", &workDir, kPathWidth),
      common::NamelistItem::textItem("FILENAME_STATIONSLONLAT", &stations, kPathWidth),
      common::NamelistItem::textItem("DBNAME", &dbName, 4),
      common::NamelistItem::textItem("DBHOST", &dbHost, 15),
      common::NamelistItem::integerItem("DBCODE", &dbCode),
      common::NamelistItem::integerItem("DBPORT", &dbPort),
      common::NamelistItem::integerItem("SWERHOLAYERSCOUNT", &layers),
      common::NamelistItem::textItem("FILENAME_SATELLITEDATA", &satellite, kPathWidth),
      common::NamelistItem::textItem("FIRSTTERM", &firstTerm, 10),
      common::NamelistItem::integerItem("SNAPSHOTSKEPT", &kept),
      common::NamelistItem::integerItem("OUTAGEPERCENT", &outage),
      common::NamelistItem::integerItem("DUEDELAYMINUTES", &delay),
      common::NamelistItem::textItem("TIMEZONE", &timeZone, 64),
      common::NamelistItem::textItem("PROGRAMSDIR", &programs, kPathWidth),
      common::NamelistItem::textItem("PRODUCTREGION", &productRegion, 128),
      common::NamelistItem::textItem("PRODUCTSPACING", &productSpacing, 64),
      common::NamelistItem::textItem("PRODUCTEPS", &productEps, 64),
  };
  common::NamelistError where;
  if (const int status = common::readNamelist(text, "SNOWRUN", items, &where); status != 0) {
    return path + " line " + std::to_string(where.line) + ": " + where.reason;
  }
  const std::string folder = folderOf(path);
  auto required = [&](const char* key, bool present) {
    return present ? std::string() : path + ": " + key + " is not set";
  };
  // The order here decides which missing key is named first. A text of blanks counts as missing.
  // DBPORT and FIRSTTERM are not listed because they may be left out.
  for (const auto& [key, present] :
       {std::pair{"WORKDIR", !trimmed(workDir).empty()},
        std::pair{"FILENAME_STATIONSLONLAT", !trimmed(stations).empty()},
        std::pair{"DBNAME", !trimmed(dbName).empty()},
        std::pair{"DBHOST", !trimmed(dbHost).empty()}, std::pair{"DBCODE", dbCode != kUnset},
        std::pair{"SWERHOLAYERSCOUNT", layers != kUnset}}) {
    if (std::string problem = required(key, present); !problem.empty()) return problem;
  }
  // Must follow the loop above: kUnset is negative, so a missing key would otherwise be reported
  // as out of range.
  if (layers < 0 || layers > 10000) return path + ": SWERHOLAYERSCOUNT must lie in 0..10000";
  if (kept < 1) return path + ": SNAPSHOTSKEPT must be at least 1";
  if (outage < 0 || outage > 100) return path + ": OUTAGEPERCENT must lie in 0..100";
  if (delay < 0) return path + ": DUEDELAYMINUTES must not be negative";
  if (dbPort != kUnset && (dbPort < 1 || dbPort > 65535)) {
    return path + ": DBPORT must lie in 1..65535";
  }
  if (!trimmed(firstTerm).empty()) {
    // The caller's struct is written from here on, while later checks can still fail, so its
    // contents count only when the result is "".
    settings.firstTerm = parseTerm(trimmed(firstTerm));
    if (!settings.firstTerm) {
      return path + ": FIRSTTERM '" + trimmed(firstTerm) +
             "' is not a term YYYYMMDDHH (an hour of 00, 03, ..., 21)";
    }
  }
  if (std::string problem = readProducts(path, trimmed(productRegion), trimmed(productSpacing),
                                         trimmed(productEps), settings.products);
      !problem.empty()) {
    return problem;
  }
  // Nothing below can fail.
  settings.workDir = absoluteFrom(folder, trimmed(workDir));
  settings.stationsFile = absoluteFrom(folder, trimmed(stations));
  settings.dbName = trimmed(dbName);
  settings.dbHost = trimmed(dbHost);
  settings.dbCode = dbCode;
  if (dbPort != kUnset) settings.dbPort = dbPort;
  settings.layersCount = layers;
  // The pattern is resolved with its placeholder still in it, and stays empty when no satellite
  // file is configured.
  settings.satellitePattern = absoluteFrom(folder, trimmed(satellite));
  settings.snapshotsKept = kept;
  settings.outagePercent = outage;
  settings.dueDelayMinutes = delay;
  if (!trimmed(timeZone).empty()) settings.timeZone = trimmed(timeZone);
  settings.programsDir = absoluteFrom(folder, trimmed(programs));
  return "";
}

// Replaces the first placeholder only. A pattern without one comes back unchanged and so names the
// same file for any term.
std::string satelliteFileOf(const std::string& pattern, Term term) {
  std::string path = pattern;
  const auto at = path.find("YYYYMMDDHH");
  if (at != std::string::npos) path.replace(at, 10, formatTerm(term));
  return path;
}

}  // namespace snowrun
