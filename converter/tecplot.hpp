#pragma once
// Tecplot finite-element zones in point layout, one zone per selected step.
#include "common/records/records.hpp"
#include "common/results/results_file.hpp"
#include "converter/averaging.hpp"

namespace conv {

void write_tecplot_zone(rec::OutChannel& out, const results::Header& h, const results::Step& s,
                        NodeVelocity& nv);

} // namespace conv
