#include "solver/control/time_left.hpp"

#include "solver/control/time_advance.hpp"

#include <algorithm>

namespace seep {

long long steps_left(const Controls& c, const RunState& rs) {
    if (rs.ISTEP < 1 || rs.KSTAGE >= 0) return 0; // a steady step is a stage of its own
    RunState ahead = rs;
    ahead.DPMAX = 0.0; // every further step converges
    ahead.observer = nullptr;
    long long left = 0;
    while (left < kCountedSteps && advance_time(c, true, ahead) == Advance::NextStep) ++left;
    return left;
}

double StepPace::seconds_per_step() const {
    const std::size_t n = ends_.size();
    if (n == 0) return -1.0;
    if (n == 1) return ends_[0];
    const std::size_t window =
        std::clamp<std::size_t>(n / 4, std::min<std::size_t>(5, n - 1), n - 1);
    return (ends_[n - 1] - ends_[n - 1 - window]) / static_cast<double>(window);
}

} // namespace seep
