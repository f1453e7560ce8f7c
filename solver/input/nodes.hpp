#pragma once
// Node records with generation, the head rule, the inactive-element rule,
// the nodal point echo and the soil-surface widths of the infiltration nodes.
#include "common/records/records.hpp"
#include "solver/input/boundaries.hpp"
#include "solver/input/controls.hpp"
#include "solver/input/mesh.hpp"
#include "solver/input/nodal_state.hpp"

namespace seep {

// Sizes Mesh::X/Y and NodalState::P/P1/Q/KODE to NUMNP+1 and fills them.
// Returns false on the node-number error (a node number lower than
// expected, a first record other than node 1, or a number above NUMNP),
// having written " ERROR IN NPIN AT N=" to u20; nothing is echoed then.
// Fills Boundaries::WIDTH when NINF > 0.
bool read_nodes(rec::InFile& in, const Controls& c, Mesh& m, NodalState& s, Boundaries& b,
                rec::OutChannel& u20, rec::OutChannel& u8);

} // namespace seep
