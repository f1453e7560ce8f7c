#pragma once
// A whole seepage_solver run after its options are known, from the file list
// to the normal-termination banner, shared by the dialogue and the command
// line. Returns the exit status (0: the job was done); a run whose job was not
// done ends with an app::Failure naming what went wrong.
#include "solver/control/run_options.hpp"

namespace seep {

int run_solver(const RunOptions& o);

} // namespace seep
