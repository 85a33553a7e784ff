// For tests that run the loader against the substitute server: the stations file and the
// databases of the hand-computed fixture (the reports of 2013-01-15 06 and the day before).
#pragma once

#include <string>

namespace db2baru::testing {

// The fixture's folder in the source tree.
std::string fixtureFolder();

// Copies the stations file into workDir and, into dataDir, the databases SHOT (the reports as
// the calendar-date form sends them) and SYNP (the same reports in tenths, as the field form
// sends them).
void prepareLoaderFixture(const std::string& workDir, const std::string& dataDir);

}  // namespace db2baru::testing
