#pragma once
// PLOTIQ blocks: a nodal table and an element table per selected step.
#include "common/records/records.hpp"
#include "common/results/results_file.hpp"
#include "converter/averaging.hpp"

namespace conv {

void write_plotiq_block(rec::OutChannel& out, const results::Header& h, const results::Step& s,
                        NodeVelocity& nv);

} // namespace conv
