#pragma once
// The seam through which the analysis driver tells a watcher (the command
// line's console report) how the run goes, without knowing who listens.
#include "solver/control/run_state.hpp"
#include "solver/input/controls.hpp"

namespace seep {

struct RunObserver {
    virtual ~RunObserver() = default;
    // After the nonlinear iteration of one attempt of a step; `converged` is
    // false for an attempt that will be restarted or accepted unconverged.
    virtual void attempt_ended(const RunState& rs, bool converged) = 0;
    // At the end of a step, before its print-out block (rs.IPRINT tells
    // whether it is printed; rs.IERR that it was accepted unconverged).
    virtual void step_ended(const RunState& rs, const Controls& c) = 0;
};

inline void notify_attempt(const RunState& rs, bool converged) {
    if (rs.observer) rs.observer->attempt_ended(rs, converged);
}

inline void notify_step(const RunState& rs, const Controls& c) {
    if (rs.observer) rs.observer->step_ended(rs, c);
}

} // namespace seep
