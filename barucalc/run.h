// One term of the snow model, from the settings to the replaced history.
#pragma once

#include <cstdint>

#include "common/mod_errors.h"

namespace barucalc {

// An observed depth in whole centimetres: rounded half away from zero. A
// value that is no depth at all (NaN, or beyond 32 bits) gives -1, which the
// per-station calculation treats like the negative missing-value marker.
std::int32_t roundedSnowDepth(double depth);

// Runs the term: loads the settings ("./barucalc.nl"), the model input and
// the satellite file, carries every station's profile from the old history
// to the new one, and writes the result file. The new history is written to
// the history path + ".tmp" (beside the file a linked history leads to),
// synced, and renamed over the old history only after everything else
// succeeded; a stopped run leaves the old history as it was and its ".tmp" on
// disk (a later run then stops until it is removed). The ".tmp" is created,
// and locked for the life of the run, before the old history is opened, so
// two runs at once cannot both replace the history: the second stops.
// Progress and the one error line go to std::cout; where a refusal needs
// explaining (whose ".tmp" is in the way, which two paths name one file) a
// line goes to std::cerr. Every other failure whose cause the error line
// gives only as a number adds one line on std::cerr that names it
// (common::printErrorDetail): "barucalc: ./barucalc.nl line 4: unknown key
// FILENAME_HISTRY", "barucalc: input/x.txt: No such file or directory".
// Returns the exit status: 0, or the error kind of the first failure.
// A failed write, sync, close or rename of the new history or the result
// file is kind 7 ("Error. Msg: " and the path), as is a new profile holding a
// value the next run would refuse.
common::ErrorKind run();

// Tests only: called once the new history is created and the old one opened,
// before any station is read (a test stops the process there to hold a run
// in the middle). Null in every real run.
void (*&afterHistoryOpenedForTest())();

}  // namespace barucalc
