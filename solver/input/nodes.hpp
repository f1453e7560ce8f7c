#pragma once
// Node records with generation, the head rule, the inactive-element rule,
// the nodal point echo and the soil-surface widths of the infiltration nodes.
#include "common/records/records.hpp"
#include "solver/input/boundaries.hpp"
#include "solver/input/controls.hpp"
#include "solver/input/mesh.hpp"
#include "solver/input/nodal_state.hpp"

#include <string>

namespace seep {

// How the node records ended: `error` is empty when they were good;
// otherwise it says which record broke the numbering, with the file, line,
// columns and the number found, as every other input error does.
struct NodeReading {
    std::string error;
    bool ok() const { return error.empty(); }
    explicit operator bool() const { return ok(); }
};

// Sizes Mesh::X/Y and NodalState::P/P1/Q/KODE to NUMNP+1 and fills them.
// On the node-number error (a node number lower than expected, a first
// record other than node 1, or a number above NUMNP) it writes
// " ERROR IN NPIN AT N=" to u20, echoes nothing and returns the reason; the
// caller ends the run. Fills Boundaries::WIDTH when NINF > 0.
NodeReading read_nodes(rec::InFile& in, const Controls& c, Mesh& m, NodalState& s, Boundaries& b,
                       rec::OutChannel& u20, rec::OutChannel& u8);

} // namespace seep
