/*
 * Supplies the command-line help as one constant compiled into the program, so producing it reads
 * no file and depends on no settings.
 */
#include "barucalc/usage.h"

namespace barucalc {

// The view refers to a string literal with static storage, so it stays valid until the program
// ends and the caller has nothing to free.
std::string_view helpText() {
  // In this raw literal, line breaks and indentation are output exactly as typed; it starts at
  // "Usage" without a blank line and ends with a newline. A closing parenthesis directly followed
  // by a double quote would end it early. Statuses, limits and setting names are plain text here,
  // so a change to them in the code must be repeated by hand.
  return R"(Usage: barucalc
       barucalc --help | -h | --version

Carries every station's layered snow profile from the previous term to this
one, driven by the observed snow depth and the weather of the model input file,
writes a result table with the snow water equivalent and density of each
station, and replaces the history file when the run is complete.
Takes no arguments (others are ignored); run it in the folder of its settings.

Files:
  ./barucalc.nl              settings, namelist group &BARUCALC (a missing file
                             is created empty and the run stops with status 3)
  FILENAME_BARUIN            model input (written by db2baru)
  FILENAME_SATELLITEDATA     satellite snow records (optional)
  FILENAME_HISTORY           binary history of every profile, read and replaced
  FILENAME_HISTORY.tmp       the new history; one left by a run that stopped
                             stops later runs (status 2) until it is removed
  FILENAME_BARURESULT        result table written

Settings:
  POINTSCOUNT                stations in the model input
  SATELLITEDATACOUNT         records in the satellite file
  SWERHOLAYERSCOUNT          layers in the result table (0 to 10000)
  YEAR, MONTH, DAY, HOUR     the term (echoed only)
  FILENAME_HISTORY, FILENAME_BARUIN, FILENAME_BARURESULT, FILENAME_SATELLITEDATA

Exit status:
  0 done; 1 memory; 2 file open (a .tmp in the way, a file written that is
  read, an input that is no regular file); 3 file read or settings; 7 other
  (a failed write, say).

See man barucalc(1) and docs/errors.md.
)";
}

}  // namespace barucalc
