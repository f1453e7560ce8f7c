#pragma once
// Restart data: nodal lines in the order of the nodal-point input record, so
// that a new analysis can start from a computed state.
#include "common/records/records.hpp"
#include "common/results/results_file.hpp"

namespace conv {

// IHEAD 0 writes the pressure head, 1 the total head.
void write_restart_block(rec::OutChannel& out, const results::Header& h, const results::Step& s,
                         int IHEAD);

} // namespace conv
