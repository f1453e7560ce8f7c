#pragma once
// A head or discharge time table that ends before the time a step looks it
// up at is extrapolated from its last two rows, as such tables always have
// been; a hydrograph that stops early can then drive a boundary far below
// its ground, so the run names every such table once, on standard error and
// in the listing, at the first step past its end.
#include "solver/control/channels.hpp"
#include "solver/input/boundaries.hpp"

#include <vector>

namespace seep {

struct TableEnds {
    std::vector<bool> head_named, flux_named; // per boundary, in input order
};

void name_tables_past_their_end(Channels& ch, const Boundaries& bounds, double t, TableEnds& named);

} // namespace seep
