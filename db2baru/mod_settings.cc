/*
 * Keeps the run's settings in namespace-level variables and fills them from one namelist group.
 * loadSettings resets them, passes a table of keys and variable addresses to the namelist reader,
 * checks the print level and only then echoes the values. Since the settings are plain globals, a
 * load has to succeed before their values mean anything. A failed load returns before the echo, so
 * its output stops after the heading.
 */
#include "db2baru/mod_settings.h"

#include <iostream>
#include <string_view>

#include "common/fixed_format.h"
#include "common/mod_errors.h"
#include "common/namelist.h"

namespace db2baru {

std::int32_t year = 0;
std::int32_t month = 0;
std::int32_t day = 0;
std::int32_t hour = 0;
std::int32_t stationsCount = 0;
// Built at full width rather than empty, so code that takes a fixed number of characters finds
// blanks even before the first load.
std::string dBName(kDbNameWidth, ' ');
std::string dBHost(kDbHostWidth, ' ');
std::int32_t dBCode = 0;
std::int32_t dBPort = 0;
std::int32_t dBTimeLimit = 0;
std::int32_t dBPrintLevel = 0;
std::string filename_stationsLonLat(kPathWidth, ' ');
std::string filename_baruIn(kPathWidth, ' ');

namespace {

// Every setting starts from zero or blanks, also when a process loads twice.
void clearSettings() {
  year = month = day = hour = stationsCount = dBCode = dBPort = dBTimeLimit = dBPrintLevel = 0;
  dBName.assign(kDbNameWidth, ' ');
  dBHost.assign(kDbHostWidth, ' ');
  filename_stationsLonLat.assign(kPathWidth, ' ');
  filename_baruIn.assign(kPathWidth, ' ');
}

void echoSettings() {
  using common::echoSetting;
  using common::trimTrailingBlanks;
  using common::zeroPaddedInt;
  // A number too wide for its digits is echoed as asterisks: year 12345 gives "****", while month
  // 1 gives "01".
  echoSetting("year", zeroPaddedInt(year, 4));
  echoSetting("month", zeroPaddedInt(month, 2));
  echoSetting("day", zeroPaddedInt(day, 2));
  echoSetting("hour", zeroPaddedInt(hour, 2));
  echoSetting("stationsCount", std::to_string(stationsCount));
  echoSetting("dBName", trimTrailingBlanks(dBName));
  echoSetting("dBHost", trimTrailingBlanks(dBHost));
  // Shown only when set, so the echo of settings files without it is unchanged.
  if (dBPort != 0) echoSetting("dBPort", std::to_string(dBPort));
  echoSetting("dBCode", std::to_string(dBCode));
  if (dBTimeLimit != 0) echoSetting("dBTimeLimit", std::to_string(dBTimeLimit));
  if (dBPrintLevel != 0) echoSetting("dBPrintLevel", std::to_string(dBPrintLevel));
  echoSetting("filename_stationsLonLat", trimTrailingBlanks(filename_stationsLonLat));
  echoSetting("filename_baruIn", trimTrailingBlanks(filename_baruIn));
}

}  // namespace

common::ErrorKind loadSettings() {
  using common::NamelistItem;
  std::cout << ">>> Loading settings...\n";
  clearSettings();
  // A new setting needs an entry here and a reset in clearSettings; without the reset, a key left
  // out of a second file would keep the first file's value.
  const NamelistItem items[] = {
      NamelistItem::integerItem("YEAR", &year),
      NamelistItem::integerItem("MONTH", &month),
      NamelistItem::integerItem("DAY", &day),
      NamelistItem::integerItem("HOUR", &hour),
      NamelistItem::integerItem("STATIONSCOUNT", &stationsCount),
      NamelistItem::textItem("DBNAME", &dBName, kDbNameWidth),
      NamelistItem::textItem("DBHOST", &dBHost, kDbHostWidth),
      NamelistItem::integerItem("DBCODE", &dBCode),
      NamelistItem::integerItem("DBPORT", &dBPort),
      NamelistItem::integerItem("DBTIMELIMIT", &dBTimeLimit),
      NamelistItem::integerItem("DBPRINTLEVEL", &dBPrintLevel),
      NamelistItem::textItem("FILENAME_STATIONSLONLAT", &filename_stationsLonLat, kPathWidth),
      NamelistItem::textItem("FILENAME_BARUIN", &filename_baruIn, kPathWidth),
  };
  const common::ErrorKind kind = common::loadNamelistFile(kSettingsPath, "DB2BARU", items);
  if (kind != common::kNoError) return kind;
  // Checked after the read, so the detail names the key and value but no line number. Other
  // numbers get no range check here: STATIONSCOUNT=-2 loads without error.
  if (dBPrintLevel < 0) {
    return common::failWithDetail(common::kFileReadError, common::kBadValue, kSettingsPath,
                                  std::string(kSettingsPath) + ": DBPRINTLEVEL = " +
                                      std::to_string(dBPrintLevel) + " is negative");
  }
  echoSettings();
  std::cout << '\n';
  return common::kNoError;
}

}  // namespace db2baru
