/*
 * Fills the namespace-level variables that the rest of the run reads directly, and echoes them to
 * standard output. loadSettings resets every variable, binds each namelist key to its variable and
 * hands that table to the namelist reader; the echo follows only a successful read.
 * checkRunSettings is a separate second step over the same variables, so it judges whatever the
 * last load left in them.
 */
#include "barucalc/mod_settings.h"

#include <iostream>

#include "common/fixed_format.h"
#include "common/mod_errors.h"
#include "common/namelist.h"

namespace barucalc {

std::int32_t pointsCount = 0;
std::int32_t satelliteDataCount = 0;
std::int32_t sweRhoLayersCount = 0;
std::int32_t year = 0;
std::int32_t month = 0;
std::int32_t day = 0;
std::int32_t hour = 0;
std::string filename_history;
std::string filename_baruIn;
std::string filename_baruResult;
std::string filename_satelliteData;

namespace {

// Paths become kPathWidth blanks rather than empty strings, so a key left out has the same padded
// form as a loaded one, and settingPath turns it into an empty string.
void resetSettings() {
  pointsCount = satelliteDataCount = sweRhoLayersCount = 0;
  year = month = day = hour = 0;
  for (std::string* text :
       {&filename_history, &filename_baruIn, &filename_baruResult, &filename_satelliteData}) {
    text->assign(kPathWidth, ' ');
  }
}

void echoSettings() {
  using common::echoSetting;
  echoSetting("pointsCount", std::to_string(pointsCount));
  echoSetting("satelliteDataCount", std::to_string(satelliteDataCount));
  echoSetting("sweRhoLayersCount", std::to_string(sweRhoLayersCount));
  // A value that does not fit its width is echoed as asterisks: a month of -1 or a day of 123
  // prints as ** and the load still succeeds.
  echoSetting("year", common::zeroPaddedInt(year, 4));
  echoSetting("month", common::zeroPaddedInt(month, 2));
  echoSetting("day", common::zeroPaddedInt(day, 2));
  echoSetting("hour", common::zeroPaddedInt(hour, 2));
  echoSetting("filename_history", settingPath(filename_history));
  echoSetting("filename_baruIn", settingPath(filename_baruIn));
  echoSetting("filename_baruResult", settingPath(filename_baruResult));
  echoSetting("filename_satelliteData", settingPath(filename_satelliteData));
}

}  // namespace

// Blanks inside a path stay, so 'out dir/result.txt' survives whole; a setting of nothing but
// blanks comes back empty.
std::string settingPath(const std::string& padded) {
  return std::string(common::trimTrailingBlanks(padded));
}

// The checks run in order and the first one that fails returns, so a file with several bad keys
// reports one of them per run.
common::ErrorKind checkRunSettings() {
  // The error line names the key; standard error adds the value and why it cannot serve.
  const auto unusable = [](const std::string& what, const std::string& why) {
    // The copy as std::string is what lets the messages be joined with +, which two plain
    // character pointers do not support.
    const std::string path = kSettingsPath;
    return common::failWithDetail(common::kFileReadError, common::kBadValue, path + ": " + what,
                                  path + ": " + why);
  };
  if (settingPath(filename_history).empty()) {
    return unusable("FILENAME_HISTORY is empty",
                    "FILENAME_HISTORY is empty or left out: the run needs a history to write");
  }
  if (settingPath(filename_baruResult).empty()) {
    return unusable("FILENAME_BARURESULT is empty",
                    "FILENAME_BARURESULT is empty or left out: the run needs a result file");
  }
  // No stations would replace the season's history with an empty one, and the
  // next term would start from bare ground without a word.
  if (pointsCount < 0) {
    return unusable("POINTSCOUNT is negative",
                    "POINTSCOUNT = " + std::to_string(pointsCount) + " is negative");
  }
  const std::string layers = "SWERHOLAYERSCOUNT = " + std::to_string(sweRhoLayersCount);
  // A negative count would not stop the run: every station's row would quietly lose its layers.
  if (sweRhoLayersCount < 0) {
    return unusable("SWERHOLAYERSCOUNT is negative", layers + " is negative");
  }
  // The bound itself is allowed: 10000 layers pass and 10001 are refused.
  if (sweRhoLayersCount > kMostLayers) {
    return unusable(
        "SWERHOLAYERSCOUNT is above " + std::to_string(kMostLayers),
        layers + " is above " + std::to_string(kMostLayers) + ", the most cells a pack can have");
  }
  return common::kNoError;
}

common::ErrorKind loadSettings() {
  using common::NamelistItem;
  std::cout << ">>> Loading settings...\n";
  resetSettings();
  // Each item holds the address of its variable, so the reader stores values straight into the
  // settings; the reset has to come before the read, or it would wipe them.
  const NamelistItem items[] = {
      NamelistItem::integerItem("POINTSCOUNT", &pointsCount),
      NamelistItem::integerItem("SATELLITEDATACOUNT", &satelliteDataCount),
      NamelistItem::integerItem("SWERHOLAYERSCOUNT", &sweRhoLayersCount),
      NamelistItem::integerItem("YEAR", &year),
      NamelistItem::integerItem("MONTH", &month),
      NamelistItem::integerItem("DAY", &day),
      NamelistItem::integerItem("HOUR", &hour),
      NamelistItem::textItem("FILENAME_HISTORY", &filename_history, kPathWidth),
      NamelistItem::textItem("FILENAME_BARUIN", &filename_baruIn, kPathWidth),
      NamelistItem::textItem("FILENAME_BARURESULT", &filename_baruResult, kPathWidth),
      NamelistItem::textItem("FILENAME_SATELLITEDATA", &filename_satelliteData, kPathWidth),
  };
  const common::ErrorKind kind = common::loadNamelistFile(kSettingsPath, kSettingsGroup, items);
  if (kind != common::kNoError) return kind;
  echoSettings();
  std::cout << '\n';
  return common::kNoError;
}

}  // namespace barucalc
