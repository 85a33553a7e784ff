// How many threads a run may use, as the environment asks.
#pragma once

#include "meshfill/run.h"

namespace meshfill {

// The options for a run under the given value of MESHFILL_THREADS (null when it is unset):
// exactly "1" keeps the run on its own thread, as a scheduler that runs several programs at
// once may ask; anything else, or none, lets it use helper threads. The results are the same
// either way.
RunOptions runOptionsFor(const char* threadsSetting);

// runOptionsFor the value of MESHFILL_THREADS in this process's environment.
RunOptions runOptionsFromEnvironment();

}  // namespace meshfill
