// Reading the point file into the triangulation.
#pragma once

#include <cstdint>

#include "meshfill/run.h"
#include "meshfill/triangulation.h"

namespace meshfill {

// Adds the points of the file at path to the triangulation, in file order, and counts them.
// The points follow as x, y, value up to the end of the file, however the numbers are spread
// over the lines. A file that cannot be opened gives kSourceOpenError; a point cut short, a
// token that is no finite number, a line too long or a read error give kSourceCorrupt. An empty
// file is read without fault and gives a count of 0.
RunResult readSource(const char* path, Triangulation& triangulation, std::uint64_t& count);

}  // namespace meshfill
