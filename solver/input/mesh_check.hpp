#pragma once
// The mesh check run once all nodes are known: corner numbers beyond the
// node count, repeated corners, and fan triangles of non-positive area.
#include "common/records/records.hpp"
#include "solver/input/mesh.hpp"

namespace seep {

// Writes one line per fault to u8; returns true when the mesh has an error.
bool check_mesh(const Mesh& m, rec::OutChannel& u8);

} // namespace seep
