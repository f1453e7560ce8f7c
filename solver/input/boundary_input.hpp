#pragma once
// Boundary data of the first stage: seepage faces, infiltration with its
// nodal factors, prescribed-head and discharge-rate boundaries with their
// time tables, and the well; and their echo.
#include "common/records/records.hpp"
#include "solver/input/boundaries.hpp"
#include "solver/input/controls.hpp"
#include "solver/input/nodal_state.hpp"

namespace seep {

// Raises ITMAX to 3 when there are seepage faces, then reads record groups
// 9 to 13. Seepage-face arrays get room for NSEEP = max(NVAR, NSF, 1) faces;
// FNOD is NUMNP+1 entries of 1.0; EVFAC is 0.1; HW, HW1 and QAQ start at 0
// (HW, HW1 from the well record when there is a well).
void read_boundaries(rec::InFile& in, Controls& c, Boundaries& b, NodalState& s);

// Head and discharge tables, infiltration limits and table, the well. Fills
// AWELL = (RW^2 - RT^2)/2 after the well lines; RW itself is kept.
void echo_boundaries(rec::OutChannel& u8, const Controls& c, Boundaries& b, const NodalState& s);

} // namespace seep
