#pragma once
// The well with prescribed discharge: its water level follows the balance of
// the pumped discharge QW and the discharge QAQ drawn from the aquifer; the
// screen below the water takes the water level as head, the screen above it
// is a set of seepage faces (one per segment of the second node list).
#include "solver/input/boundaries.hpp"
#include "solver/input/controls.hpp"
#include "solver/input/materials.hpp"
#include "solver/input/mesh.hpp"
#include "solver/input/nodal_state.hpp"

namespace seep {

// A well exists when the first node list is not empty (NWL1 >= 1).
bool well_present(const Controls& controls);

// Before the first stage: every non-zero node of list 1 (and of list 2 when
// NWL2 > 0) starts as an active screen node (KODE 2) when its head is not
// negative, else as an inactive one (-2). Nothing is set when NWL1 is 0.
void set_initial_well_codes(const Controls& controls, const Boundaries& bounds, NodalState& state);

// The well update: QAQ, the new water level HW, the heads of the wet screen
// and the seepage state of the screen above the water. Runs at the start of
// nonsteady steps and after every solve when a well exists. Needs
// AWELL > 0 and 1 <= IWBOT <= IWTOP <= NUMNP (the boundary reader rejects
// anything else); std::invalid_argument otherwise.
void update_well(const Controls& controls, const Mesh& mesh, const Materials& materials,
                 const Boundaries& bounds, NodalState& state, double DT);

} // namespace seep
