/*
 * Lays out a loader test's input: stations file and SHOT are copied, then SYNP is derived from two
 * of SHOT's text files.
 */
#include "db2baru/testing/loader_fixture.h"

#include <filesystem>

#include "common/testing/test_support.h"

namespace db2baru::testing {

namespace fs = std::filesystem;
using common::testing::readFile;
using common::testing::writeFile;

std::string fixtureFolder() { return std::string(DB2BARU_TESTDATA) + "/e2e"; }

void prepareLoaderFixture(const std::string& workDir, const std::string& dataDir) {
  const std::string fixture = fixtureFolder();
  // Throws when the target already exists, so each test needs fresh folders.
  fs::copy_file(fixture + "/stations.txt", workDir + "/stations.txt");
  fs::copy(fixture + "/db/SHOT", dataDir + "/SHOT", fs::copy_options::recursive);
  fs::create_directory(dataDir + "/SYNP");
  for (const char* file : {"SYNOPMAK.txt", "SYNOPDOP.txt"}) {
    std::string text = readFile(fixture + "/db/SHOT/" + file);
    // The 9 covers "scale 0" and both newlines; a file without that line makes replace throw.
    text.replace(text.find("\nscale 0\n"), 9, "\nscale 1\n");
    writeFile(dataDir + "/SYNP/" + file, text);
  }
}

}  // namespace db2baru::testing
