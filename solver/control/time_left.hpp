#pragma once
// The estimate of the progress line: how many steps the current stage still
// has to go, and how many of them print out, found by running the time
// advance forward from the step that has just ended (as if every further step
// converged at once), and the time those steps take at the pace of the steps
// done. Stages whose step grows by DMUL cover most of their time in their
// last steps, so the fraction of TMAX reached says little about the work
// left; the number of steps says more.
#include "solver/control/run_state.hpp"
#include "solver/input/controls.hpp"

#include <array>

namespace seep {

// More steps than this are not counted: the estimate then says "many".
inline constexpr long long kCountedSteps = 100000;

struct StepsAhead {
    long long steps = 0;      // steps still to run in the stage
    long long print_outs = 0; // print-out blocks still to write, the ended step's included
};

// The steps of the current stage after the step `rs` has ended (none when it
// was the last); kCountedSteps steps when there are at least that many.
StepsAhead steps_ahead(const Controls& c, const RunState& rs);

// How long steps took, counted in bins of an eighth of an octave, so that
// neither memory nor the look-up grows with the steps.
class StepTimes {
  public:
    void add(double seconds);
    long long count() const { return count_; }
    // The time below which a fraction `q` of the steps took (within a bin).
    double quantile(double q) const;

  private:
    static constexpr double kShortest = 1e-7; // seconds; shorter steps count as this
    static constexpr int kBinsPerOctave = 8;
    std::array<long long, 50 * kBinsPerOctave> bins_{}; // up to 1e-7 * 2^50 s
    long long count_ = 0;
};

// The pace of the steps to come. A step's own work is taken at the time of
// the cheapest tenth of the steps done: a stage's early steps, while the flow
// changes fastest, take several times the Picard passes of its later ones,
// and the steps still to run are mostly the settled, cheap kind. A print-out
// block (the listing's tables, the results file, the phreatic line) is taken
// at the median time of the steps that wrote one; it is written after its
// step has been reported, so its time falls into the next step's. The first
// step is left out once others are done, as it carries the one-off work of
// the analysis's start. (On the bundled examples the mean of the recent steps
// was up to 3.6 times the time really left a tenth into the run.)
class StepPace {
  public:
    // A step ended `t` seconds after the analysis began; `prints` when its
    // print-out block is written next.
    void step_ended(double t, bool prints);
    // Seconds the steps ahead will take; negative before the first step ended.
    double seconds_for(const StepsAhead& ahead) const;

  private:
    StepTimes plain_, printing_;
    int steps_ = 0;
    bool last_printed_ = false;
    double first_ = 0.0, last_end_ = 0.0;
};

} // namespace seep
