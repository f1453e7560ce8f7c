#pragma once
// Records read between stages: new boundary conditions for the switch from
// the initial steady state (block A), the continuation record, and new
// boundary conditions and time control of a further nonsteady stage (block B).
#include "common/records/records.hpp"
#include "solver/input/boundaries.hpp"
#include "solver/input/controls.hpp"
#include "solver/input/mesh.hpp"
#include "solver/input/nodal_state.hpp"

namespace seep {

// Block A: new NSF (at most Boundaries::NSEEP) and faces, then node records
// (N, KODE, head, Q) with P1 = P = head - IHEAD*Y(N). Echoes go to u20 then u8.
void read_block_a(rec::InFile& in, const Controls& c, const Mesh& m, Boundaries& b, NodalState& s,
                  int& NSF, rec::OutChannel& u20, rec::OutChannel& u8);

// The continuation record: returns NEWBC. End of file is an input error.
int read_continuation(rec::InFile& in);

// Block B: new KODE, P1, Q, element materials and time control, echoed to u8.
void read_block_b(rec::InFile& in, Controls& c, Mesh& m, NodalState& s, rec::OutChannel& u8);

} // namespace seep
