/*
 * Estimates the work left in a stage. steps_ahead replays advance_time on a copy of the run state
 * to count the steps and print-outs still to come. StepPace turns those counts into seconds, using
 * log-binned histograms of past step times that step_ended fills as each step finishes.
 */
#include "solver/control/time_left.hpp"

#include "solver/control/time_advance.hpp"

#include <algorithm>
#include <cmath>

namespace seep {

StepsAhead steps_ahead(const Controls& c, const RunState& rs) {
    // A steady step, or a call before any step has run, gives no steps ahead.
    if (rs.ISTEP < 1 || rs.KSTAGE >= 0) return {}; // a steady step is a stage of its own
    StepsAhead left;
    left.print_outs = rs.IPRINT ? 1 : 0;
    RunState ahead = rs;
    ahead.DPMAX = 0.0; // every further step converges
    ahead.observer = nullptr;
    for (;;) {
        ahead.IPRINT = false;
        if (left.steps >= kCountedSteps || advance_time(c, true, ahead) != Advance::NextStep) break;
        ++left.steps;
        if (ahead.IPRINT) ++left.print_outs;
    }
    return left;
}

void StepTimes::add(double seconds) {
    // The bin index counts eighths of an octave above 1e-7 s. For 1e-6 s, log2(10) ≈ 3.32 octaves
    // gives bin 26. Times beyond the last bin are clamped into it.
    const double octaves = std::log2(std::max(seconds, kShortest) / kShortest);
    const auto bin = static_cast<std::size_t>(octaves * kBinsPerOctave);
    ++bins_[std::min(bin, bins_.size() - 1)];
    ++count_;
}

double StepTimes::quantile(double q) const {
    // The rank sought is at least 1, so a q near 0 still lands on the first nonempty bin. The
    // value returned is the geometric middle of that bin.
    const long long wanted = std::max<long long>(1, std::llround(q * static_cast<double>(count_)));
    long long seen = 0;
    std::size_t bin = 0;
    while (bin + 1 < bins_.size() && (seen += bins_[bin]) < wanted) ++bin;
    return kShortest * std::exp2((static_cast<double>(bin) + 0.5) / kBinsPerOctave);
}

void StepPace::step_ended(double t, bool prints) {
    const double seconds = std::max(0.0, t - last_end_);
    last_end_ = t;
    if (++steps_ == 1)
        first_ = seconds;
    else
        (last_printed_ ? printing_ : plain_).add(seconds);
    last_printed_ = prints;
}

double StepPace::seconds_for(const StepsAhead& ahead) const {
    if (steps_ == 0) return -1.0;
    // The cheapest tenth is taken from the plain steps, falling back to the printing ones, then to
    // the first step alone.
    const double step = plain_.count() > 0      ? plain_.quantile(0.1)
                        : printing_.count() > 0 ? printing_.quantile(0.1)
                                                : first_;
    const double block =
        printing_.count() > 0 ? std::max(0.0, printing_.quantile(0.5) - step) : 0.0;
    return step * static_cast<double>(ahead.steps) + block * static_cast<double>(ahead.print_outs);
}

} // namespace seep
