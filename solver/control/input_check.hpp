#pragma once
// --check: the rest of the input read and checked as a run would read it, but
// without solving: the first stage's boundary data, time record, materials and
// nodes, the mesh check, and every stage-change block up to the last
// continuation record. Then a summary of the model.
#include "solver/control/analysis.hpp"
#include "solver/control/storage.hpp"

#include <cstdio>

namespace seep {

struct CheckedModel {
    int stage_changes = 0; // blocks read after the first stage
};

// Sets rs.end as run_analysis would on a node-record or mesh error.
CheckedModel check_rest_of_input(Channels& ch, Model& m, RunState& rs);

// The storage lines give what the band solver's three pools must hold (the
// largest requirement of its stages) and, for another pooled solver, what
// this run's solver needs, with the advice for a short pool: a check reports
// the pools instead of refusing them.
void print_check_summary(std::FILE* out, const Model& m, const Work& w, const Storage& needed,
                         const CheckedModel& checked, const PoolOrigin& pools);

} // namespace seep
