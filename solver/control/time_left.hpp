#pragma once
// The estimate of the progress line: how many steps the current stage still
// has to go, found by running the time advance forward from the step that has
// just ended (as if every further step converged at once), and the time those
// steps take at the pace of the steps done. Stages whose step grows by DMUL
// cover most of their time in their last steps, so the fraction of TMAX
// reached says little about the work left; the number of steps says more.
#include "solver/control/run_state.hpp"
#include "solver/input/controls.hpp"

namespace seep {

// More steps than this are not counted: the estimate then says "many".
inline constexpr long long kCountedSteps = 100000;

// Steps still to run in the current stage after the step `rs` has ended
// (0 when it was the last); kCountedSteps when there are at least that many.
long long steps_left(const Controls& c, const RunState& rs);

// Seconds still to go: `elapsed` seconds spent on `done` steps, `left` steps
// to go; a negative value when nothing can be said yet.
double seconds_left(double elapsed, long long done, long long left);

} // namespace seep
