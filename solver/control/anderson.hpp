#pragma once
// Anderson acceleration of the Picard iteration (Walker and Ni 2011; used for
// variably saturated flow by Lott, Walker, Woodward and Yang 2012). Each
// pass maps the iterate x to the heads g the solve gives; instead of taking
// g as the next iterate, the next one combines the last few passes so that
// the combined change g - x is as small as it can be made in the least
// squares sense. A pass whose change has grown over the one before takes the
// plain update and starts the history afresh, so a poor combination is
// never built upon. Only free nodes (KODE < 1) are combined; a change of the
// prescribed set (switching of a seepage face or the soil surface) starts
// the history afresh too.
#include <vector>

namespace seep {

struct AndersonState {
    int depth = 0; // past passes combined; 0: the plain iteration
    // The pass in progress: the iterate it started from and the free nodes.
    std::vector<double> start;
    std::vector<int> KODE;
    // The last pass: its heads and change, and the change's largest size.
    std::vector<double> g_last, f_last;
    double last_size = -1.0; // < 0: no pass yet
    // Differences of successive heads and changes, oldest first.
    std::vector<std::vector<double>> dg, df;
    long long plain_passes = 0, accelerated_passes = 0; // for the benchmarks
};

// Forgets every pass (a new step).
void anderson_reset(AndersonState& a);

// Keeps the iterate a pass starts from.
void anderson_begin(AndersonState& a, const std::vector<double>& P, const std::vector<int>& KODE);

// The largest change |g - x| of the pass just solved at the free nodes; a
// pass not begun with anderson_begin has none (< 0).
double anderson_change(const AndersonState& a, const std::vector<double>& P);

// Replaces the heads P the pass gave by the next iterate at the free nodes.
void anderson_update(AndersonState& a, std::vector<double>& P, const std::vector<int>& KODE);

} // namespace seep
