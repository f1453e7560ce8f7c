#pragma once
// The water balance of the analysis: after every completed nonsteady step the
// driver records the step's terms, which go to the balance file beside the
// listing and add up to the figures of a closing summary; a steady step's
// rates go to the file alone.
#include "solver/control/analysis.hpp"
#include "solver/control/channels.hpp"

#include <string>

namespace seep {

// A completed step: its number and the time and length it ran over.
struct StepSpan {
    int ISTEP = 0;
    double TIME = 0.0, DT = 0.0;
};

// Computes the balance of the step that has just ended (P new, P1 at its
// start, Q the discharges), adds it to the sums (a step with ISTEP = 1 starts
// a stage) and writes its row. AnalysisError when the file cannot be written.
void record_balance(Channels& ch, const Model& m, Work& w, const StepSpan& span);

// The row of a steady step that has just ended: its boundary flows as rates,
// which stand alone (its stage columns repeat them); `ends_stage` when it is
// the final steady state of a stage of nonsteady steps, which it joins,
// otherwise it begins a stage. Not counted in the closing summary's figures.
void record_steady_balance(Channels& ch, const Model& m, Work& w, bool ends_stage);

// Figures of a closing summary: the sums over the last stage and over the
// run; `steps` is 0 when no nonsteady step was completed.
struct BalanceSummary {
    int steps = 0;
    BalanceTerms stage, run;
};
BalanceSummary balance_summary(const Work& w);

// One line of the cumulative balance over the run for a closing summary;
// empty when no nonsteady step was completed.
std::string describe_balance(const BalanceSummary& b);

} // namespace seep
