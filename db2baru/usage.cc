/*
 * Holds the help text as one string literal, so callers get a view that stays valid for the whole
 * run and nothing is allocated.
 */
#include "db2baru/usage.h"

namespace db2baru {

std::string_view helpText() {
  // The raw literal keeps every space and line break as typed, so the column layout here is the
  // layout printed. The text starts right after the opening parenthesis to avoid an empty first
  // line, and a closing parenthesis followed by a double quote inside it would end the literal
  // early. The nine terms count both ends of the 24 hours: 24 / 3 + 1 = 9.
  return R"(Usage: db2baru
       db2baru --help | -h | --version

Fetches the synoptic reports of the nine three-hourly terms of the 24 hours
that end at the term from the observation database server, condenses them into
one daily record per station and writes the model input file for barucalc.
Takes no arguments (others are ignored); run it in the folder of its settings.

Files:
  ./db2baru.nl               settings, namelist group &DB2BARU (a missing file
                             is created empty and the run stops with status 3)
  FILENAME_STATIONSLONLAT    stations: a header line, then "number lat lon"
  FILENAME_BARUIN            model input written: a header line, then one line
                             of ten fields per station; replaced when complete
  errmess.txt                the database client's log (DBPRINTLEVEL above 0)

Settings:
  YEAR, MONTH, DAY, HOUR     the term (HOUR a multiple of 3)
  STATIONSCOUNT              stations read from the stations file
  DBNAME                     database; 'SHOT' asks for terms by calendar date
  DBHOST, DBCODE             server host and the database's file code
  DBPORT                     server port (optional; default: service servKVT)
  DBTIMELIMIT                seconds for all work with the server (default 1200)
  DBPRINTLEVEL               client log level for errmess.txt (0 = off, default)
  FILENAME_STATIONSLONLAT, FILENAME_BARUIN

Exit status:
  0 done; 1 memory; 2 file open; 3 file read or settings; 4 host open;
  5 database open; 6 database information; 7 other (a failed write, say);
  8 no term could be read (the old model input is kept).

See man db2baru(1) and docs/errors.md.
)";
}

}  // namespace db2baru
