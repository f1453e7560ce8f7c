#pragma once
#include "common/records/records.hpp"

namespace history {

// The whole run of history_extractor on the given console; files are read and
// written in the working directory. Returns the exit status.
int run_history(rec::InFile& console, rec::OutChannel& out);

} // namespace history
