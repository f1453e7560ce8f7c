#pragma once
// FEMAP neutral file (format 4.5): the model blocks once, then one output set
// with nine vectors per selected step.
#include "common/records/records.hpp"
#include "common/results/results_file.hpp"
#include "converter/averaging.hpp"

namespace conv {

struct FemapState {
    int group = 20000; // last group identifier handed out
    int ISET = 0;      // last output set written
};

// Blocks 100, 401, 402, 403, 404 and 408.
void write_femap_model(rec::OutChannel& out, const results::Header& h, FemapState& fs);
// Blocks 450 and 451 of the next output set (does its own node averaging).
void write_femap_set(rec::OutChannel& out, const results::Header& h, const results::Step& s,
                     FemapState& fs, NodeVelocity& nv);

} // namespace conv
