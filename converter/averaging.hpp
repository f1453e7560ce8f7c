#pragma once
// Element velocities spread onto the nodes. Tecplot, MicroAVS and PLOTIQ use
// the averaging over active elements; FEMAP has its own variant that takes
// every element and every non-zero corner entry.
#include "common/results/results_file.hpp"

#include <vector>

namespace conv {

// 1-based like the node arrays; reused from step to step.
struct NodeVelocity {
    std::vector<double> VXN, VYN;
    std::vector<int> NC;
};

// Active elements only; a triangle counts its third node once.
void average_active(const results::Header& h, const results::Step& s, NodeVelocity& nv);
// Every element; every corner entry that is not 0, so a triangle stored with
// its third node repeated counts that node twice.
void average_femap(const results::Header& h, const results::Step& s, NodeVelocity& nv);

// sqrt(vx^2 + vy^2)
double speed(double vx, double vy);

} // namespace conv
