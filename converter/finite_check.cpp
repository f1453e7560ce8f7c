/*
 * Guards the outputs against values that cannot be written. refuse_non_finite_header checks every
 * node coordinate, and refuse_non_finite_step checks a step's TIME, each node's pressure head,
 * total head and discharge, and each element's velocity components. Each value passes through
 * check, which throws app::Failure with kBadInput on the first value that is NaN, infinite or
 * beyond its limit. A Where names the results file and, for a step, its place, ISTEP and TIME,
 * which prefix the message.
 */
#include "converter/finite_check.hpp"

#include "common/app/failure.hpp"
#include "common/results/mesh_queries.hpp"

#include <cfloat>
#include <cmath>
#include <cstdio>

namespace conv {

namespace {

// Single precision holds up to FLT_MAX; velocities keep half of it so that
// the speed of a node's average stays within it too.
constexpr double kLargest = FLT_MAX;
// With both components at this limit, the speed is about 0.707 times FLT_MAX, so it still fits.
constexpr double kLargestVelocity = FLT_MAX / 2;

// %.7G keeps at most seven significant digits and drops trailing zeros, so 1e40 shows as 1E+40.
std::string shown(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7G", v);
    return buf;
}

struct Where {
    // This refers to the caller's string, so a Where lives only within the call that builds it.
    const std::string& results;
    std::string step; // "step 3 (ISTEP 5, TIME 10)", or empty for the header
};

void check(const Where& w, const char* item, int number, const char* name, double v,
           double largest) {
    // The bound is inclusive and applies to both signs through fabs; NaN fails isfinite and falls
    // through to the error.
    if (std::isfinite(v) && std::fabs(v) <= largest) return;
    // The reason is tested in order: NaN first, then infinity, then size.
    std::string why = std::isnan(v) ? "is not a number"
                      : std::isinf(v)
                          ? "is infinite"
                          : "is beyond the " + shown(largest) + " that the output formats can hold";
    throw app::Failure(app::kBadInput, w.results + ": " + (w.step.empty() ? "" : w.step + ": ") +
                                           name + " of " + item + " " + std::to_string(number) +
                                           " = " + shown(v) + " " + why + "; the conversion stops");
}

} // namespace

void refuse_non_finite_header(const std::string& results, const results::Header& h) {
    const Where w{results, ""};
    for (int i = 1; i <= h.NUMNP; ++i) {
        check(w, "node", i, "X", h.X[i], kLargest);
        check(w, "node", i, "Y", h.Y[i], kLargest);
    }
}

void refuse_non_finite_step(const std::string& results, const results::Header& h,
                            const results::Step& s, std::size_t k) {
    // k + 1 makes the first triple step 1 in the message.
    const Where w{results, "step " + std::to_string(k + 1) + " (ISTEP " + std::to_string(s.ISTEP) +
                               ", TIME " + shown(s.TIME) + ")"};
    check(w, "the step", static_cast<int>(k + 1), "TIME", s.TIME, kLargest);
    for (int i = 1; i <= h.NUMNP; ++i) {
        check(w, "node", i, "the pressure head P", s.P[i], kLargest);
        // The total head is checked on its own, because a sum of in-range terms can still exceed
        // the limit.
        check(w, "node", i, "the total head P + Y", results::total_head(h, s, i), kLargest);
        check(w, "node", i, "the discharge Q", s.Q[i], kLargest);
    }
    for (int e = 1; e <= h.NUMEL; ++e) {
        // Velocities are held to the half limit, so their speed and 4-byte copies stay in range.
        check(w, "element", e, "the velocity VX", s.VX[e], kLargestVelocity);
        check(w, "element", e, "the velocity VY", s.VY[e], kLargestVelocity);
    }
}

} // namespace conv
