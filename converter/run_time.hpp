#pragma once
// The time of the whole run for each triple, strictly increasing, for a time
// axis (the VTK collection). A triple's own TIME starts again after a stage
// change and is 0 for a steady step, so it cannot serve on its own.
//
// Rule, in file order: within a stage the run time is the stage's start plus
// the triple's TIME. A triple whose TIME does not exceed the previous
// triple's begins a new stage, which starts where the previous triple ended;
// if its TIME is 0 or less (a steady step) the run time moves on by one tick,
// a millionth of the largest |TIME| in the file (1e-6 when every TIME is 0),
// so that no two triples share a time.
#include "converter/step_index.hpp"

#include <vector>

namespace conv {

std::vector<double> run_times(const std::vector<StepEntry>& steps);

} // namespace conv
