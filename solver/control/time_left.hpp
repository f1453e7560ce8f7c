#pragma once
// The estimate of the progress line: how many steps the current stage still
// has to go, found by running the time advance forward from the step that has
// just ended (as if every further step converged at once), and the time those
// steps take at the pace of the steps done. Stages whose step grows by DMUL
// cover most of their time in their last steps, so the fraction of TMAX
// reached says little about the work left; the number of steps says more.
#include "solver/control/run_state.hpp"
#include "solver/input/controls.hpp"

#include <vector>

namespace seep {

// More steps than this are not counted: the estimate then says "many".
inline constexpr long long kCountedSteps = 100000;

// Steps still to run in the current stage after the step `rs` has ended
// (0 when it was the last); kCountedSteps when there are at least that many.
long long steps_left(const Controls& c, const RunState& rs);

// The pace of the recent steps: the time of the last quarter of the steps done
// (at least the last five) per step. The first step is left out once others
// are done, as it carries the one-off work of the analysis's start (the rest
// of the input, the mesh check, the first assembly), and the early steps of a
// stage often iterate more than the later ones.
class StepPace {
  public:
    // A step ended `t` seconds after the analysis began.
    void step_ended(double t) { ends_.push_back(t); }
    // Seconds per step; negative before the first step has ended.
    double seconds_per_step() const;

  private:
    std::vector<double> ends_;
};

} // namespace seep
