/*
 * Finds the first value that is not finite in the results and builds the message that stops the
 * run. first_in scans a vector from index 1. non_finite_nodal and non_finite_velocity check their
 * vectors in a fixed order, so the first vector that holds such a value is the one reported.
 * overflow_message adds the step and the time to that text.
 */
#include "solver/results/finite_results.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace seep {
namespace {

std::string number(double v) {
    char s[32];
    // %g prints an infinity or a NaN as the C library spells it.
    std::snprintf(s, sizeof s, "%g", v);
    return s;
}

// The first entry (from 1) of `v` that is not finite, named as "<label> <index>".
std::string first_in(const std::vector<double>& v, const char* name, const char* owner) {
    for (std::size_t i = 1; i < v.size(); ++i)
        if (!std::isfinite(v[i]))
            return std::string(name) + " of " + owner + " " + std::to_string(i) + " = " +
                   number(v[i]);
    return {};
}

} // namespace

std::string non_finite_nodal(const std::vector<double>& P, const std::vector<double>& Q) {
    // P is checked before Q, so when both overflow, the head is the one reported.
    if (std::string s = first_in(P, "pressure head P", "node"); !s.empty()) return s;
    return first_in(Q, "discharge Q", "node");
}

std::string non_finite_velocity(const std::vector<double>& VX, const std::vector<double>& VY) {
    if (std::string s = first_in(VX, "velocity VX", "element"); !s.empty()) return s;
    if (std::string s = first_in(VY, "velocity VY", "element"); !s.empty()) return s;
    // The listing shows the speed as the velocity listing computes it.
    std::vector<double> speed(std::min(VX.size(), VY.size()), 0.0);
    for (std::size_t e = 1; e < speed.size(); ++e)
        speed[e] = std::sqrt(VX[e] * VX[e] + VY[e] * VY[e]);
    return first_in(speed, "speed", "element");
}

std::string non_finite_inflow(double CUMQ) {
    return std::isfinite(CUMQ) ? std::string() : "cumulative inflow CUMQ = " + number(CUMQ);
}

std::string overflow_message(const std::string& overflow, int ISTEP, double TIME) {
    return "a result overflowed in step " + std::to_string(ISTEP) + " (time " + number(TIME) +
           "): " + overflow + "; a flux, head or conductivity of the input is far too large";
}

} // namespace seep
