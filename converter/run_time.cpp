#include "converter/run_time.hpp"

#include <algorithm>
#include <cmath>

namespace conv {

std::vector<double> run_times(const std::vector<StepEntry>& steps) {
    double largest = 0.0;
    for (const StepEntry& s : steps) largest = std::max(largest, std::fabs(s.TIME));
    const double tick = 1.0e-6 * (largest > 0.0 ? largest : 1.0);
    std::vector<double> out(steps.size(), 0.0);
    double start = 0.0; // run time at which the current stage's clock reads 0
    for (std::size_t k = 0; k < steps.size(); ++k) {
        const double t = steps[k].TIME;
        if (k > 0 && !(t > steps[k - 1].TIME)) {
            start = out[k - 1] + (t > 0.0 ? 0.0 : tick) - std::min(t, 0.0);
        }
        out[k] = start + t;
        // Rounding of the sum must not undo the order.
        if (k > 0 && !(out[k] > out[k - 1])) out[k] = std::nextafter(out[k - 1], INFINITY);
    }
    return out;
}

} // namespace conv
