#pragma once
// The time histories gathered from the results file: one row per kept step,
// one column per list entry (two per element for the velocity list).
#include "common/results/results_file.hpp"
#include "history/selection.hpp"

#include <vector>

namespace history {

struct Histories {
    std::vector<double> TIME;                  // per kept step
    std::vector<std::vector<double>> H, PH, Q; // per kept step, per list entry
    std::vector<std::vector<double>> V;        // per kept step: VX, VY per listed element
    bool steps_left_out = false;               // the file holds a step beyond NSMAX
};

// Adds one row taken from step `s`; list entries of 0 or less give 0.
void keep_step(Histories& h, const results::Header& model, const Selection& sel,
               const results::Step& s);

// Reads the triples that follow the header, keeping the first NSMAX of them.
// Reading stops at the first triple beyond NSMAX, which sets steps_left_out.
Histories collect(results::Reader& r, const results::Header& model, const Selection& sel);

} // namespace history
