#pragma once
// One run of history_extractor once its options are known, whether the
// dialogue or the command line gave them.
#include "history/options.hpp"

namespace history {

// Reads the results file and the selection, refuses CSV files that would
// overwrite either input, gathers the histories and writes them. Warnings
// go to standard error; failures are thrown (app::Failure, rec::InputError).
// Returns the exit status.
int run_history(const Options& o);

} // namespace history
