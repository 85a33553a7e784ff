// For the tests of the cycle: a season of the cut-down sample served by the substitute server,
// run once by hand (the programs term by term, with settings files as an operator writes them)
// as the reference every snowrun run must equal byte for byte.
#pragma once

#include <string>
#include <vector>

#include "common/testing/run_program.h"

namespace snowrun::testing {

// The terms of the sample's last day: each has the 24 hours of reports it needs.
inline constexpr const char* kFirstTerm = "2023022700";
inline constexpr const char* kLastTerm = "2023022721";
std::vector<std::string> seasonTerms();

// The server of the sample, started once for the test program.
int samplePort();

// The reference folder: history.bin, input/T.txt and results/T.txt of every term.
const std::string& referenceRun();

// Writes snowrun.nl into folder (which becomes the working folder) with the stations file
// stations.txt beside it (a copy of the sample's unless one is there), and extra lines.
void writeSeasonSettings(const std::string& folder, const std::string& extra = "");

// Runs the built snowrun in folder with args after "--settings folder/snowrun.nl".
common::testing::Outcome runSnowrun(const std::string& folder,
                                    const std::vector<std::string>& args);

// The files of folder's season that must equal the reference, compared; "" when all do, else
// the first that does not.
std::string differenceFromReference(const std::string& folder);

}  // namespace snowrun::testing
