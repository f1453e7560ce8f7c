#include "solver/control/time_left.hpp"

#include "solver/control/time_advance.hpp"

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

double seconds_left(double elapsed, long long done, long long left) {
    if (done < 1 || elapsed <= 0.0) return -1.0;
    return elapsed / static_cast<double>(done) * static_cast<double>(left);
}

} // namespace seep
