#pragma once
// The time advance after a completed nonsteady step: the next step grows by
// DMUL up to DTMAX, lands exactly on the next print-out time when it comes
// within 1.2 DT, and is cut to end exactly at TMAX.
#include "solver/control/run_state.hpp"
#include "solver/input/controls.hpp"

#include <string>

namespace seep {

enum class Advance {
    NextStep,            // go to the start of the next step
    StageEnd,            // the stage is over (TMAX reached, or an unconverged step accepted)
    PrintTimesExhausted, // no print-out time is left before TMAX
    Stalled              // a step shrunk by DMUL below 1 no longer moves TIME on
};

// Single-precision constants of the original comparisons, held as doubles.
inline constexpr double kTmaxTolerance = 0.0010000000474974513; // 0.001f
inline constexpr double kSnapFraction = 0.20000000298023224;    // 0.2f

Advance advance_time(const Controls& c, bool nonlinear, RunState& rs);

// The reason a stalled stage stops the run, with the values that show it.
std::string stalled_time_message(double TIME, double DT, double TMAX);

// The guard that keeps a run from crawling for ever. Restarts can hold the
// time step of a stage far below anything that reaches TMAX (a nodal flux of
// 2147483647 at a well keeps one example at steps near 1e-9 of a one-day
// stage, tens of thousands of steps in a minute, with no end in sight).
// The rule: the steps of a nonsteady stage are looked at in windows of
// kPaceWindow steps. A stage has stalled when the largest step of a window is
// no larger than the largest step of the window before it (the step has
// stopped growing) and, even at that largest step, the time still to go to
// TMAX would take more than kMostSteps further steps. A stage whose step
// keeps growing is never stopped, however small it started.
inline constexpr int kPaceWindow = 100;
inline constexpr double kMostSteps = 1.0e7;

struct PaceWatch {
    int last_step = -1;     // ISTEP of the step seen last
    int in_window = 0;      // steps seen in the current window
    double peak = 0.0;      // largest step of the current window
    double last_peak = 0.0; // largest step of the window before; 0 before the first
};

// Called at the start of every step after the first attempt is decided (not
// for restarts); ISTEP not following the last one starts a new stage. True
// when the stage has stalled under the rule above.
bool stage_stalled(PaceWatch& w, const RunState& rs, double TMAX);

// The reason a stage stopped by the guard ends the run.
std::string stalled_pace_message(const PaceWatch& w, const RunState& rs, double TMAX);

} // namespace seep
