#pragma once
// What several targets ask of the mesh and of a step: whether an element is
// active, how many corners it has, how many elements are active, the total
// head of a node. Kept here once so that every reader of the file agrees.
#include "common/results/results_file.hpp"

#include <array>

namespace results {

// An element with a material number of 0 or below is switched off.
inline bool is_active(const std::array<int, 5>& kx) {
    return kx[4] > 0;
}

// A triangle repeats its third corner as the fourth.
inline int corner_count(const std::array<int, 5>& kx) {
    return kx[2] == kx[3] ? 3 : 4;
}

// Total head of node i: its elevation plus its pressure head.
inline double total_head(const results::Header& h, const results::Step& s, int i) {
    return h.Y[i] + s.P[i];
}

// Elements 1..NUMEL with a material number above 0.
int count_active(const results::Header& h);

} // namespace results
