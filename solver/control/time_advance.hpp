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

} // namespace seep
