#pragma once
// The seam through which the analysis driver tells a watcher (the command
// line's console report) how the run goes, without knowing who listens.
#include "solver/control/run_state.hpp"
#include "solver/input/controls.hpp"

namespace seep {

struct Model;

struct RunObserver {
    virtual ~RunObserver() = default;
    // Once the first stage's input is read and the mesh checked, before the
    // first step; may throw AnalysisError on input that does not fit the mesh.
    virtual void input_read(const Model&) {}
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

inline void notify_input_read(const RunState& rs, const Model& m) {
    if (rs.observer) rs.observer->input_read(m);
}

inline void notify_step(const RunState& rs, const Controls& c) {
    if (rs.observer) rs.observer->step_ended(rs, c);
}

} // namespace seep
