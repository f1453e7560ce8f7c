#pragma once
// Ctrl-C (SIGINT) and a polite kill (SIGTERM) during a run. The handler only
// notes the signal; the analysis looks at the note once a step is complete,
// so that every output ends with whole records of the steps done, and then
// stops the run the way any other failure does: ERROR on fort.110, a last
// line in the listing, a message naming the step and time on standard error,
// the private folder removed, and the exit status 130 or 143.
#include "common/app/signal_watch.hpp"
#include "solver/control/channels.hpp"
#include "solver/control/run_state.hpp"

namespace seep {

// Watches for SIGINT and SIGTERM while it lives (app/signal_watch.hpp); a
// second signal of the same kind ends the program at once, for a user who
// will not wait for the step to end.
using InterruptWatch = app::SignalWatch;

// The signal received since the watch began, or 0.
int interrupt_signal();

// At a point where the outputs hold whole records: when a signal came, closes
// the listing and fort.110 with the interruption and throws app::Failure with
// the signal's exit status. `reached` says how far the run got, for example
// "after step 12 (TIME = 3.5E+00)".
void stop_if_interrupted(Channels& ch, const std::string& reached);

// How far the analysis got after the step that has just ended.
std::string step_reached(const RunState& rs);

} // namespace seep
