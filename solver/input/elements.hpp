#pragma once
// Element records with their generation rule, the element echo, the angle
// conversion and the band width.
#include "common/records/records.hpp"
#include "solver/input/controls.hpp"
#include "solver/input/mesh.hpp"

namespace seep {

// Reads NUMEL elements (fixed columns or free format after IELFMT), echoes
// them to u8, fills SINA/COSA and MBAND, and writes the band-width message
// to u20 and then to u8. Sets Mesh::NUMNP and Mesh::NUMEL.
void read_elements(rec::InFile& in, const Controls& c, Mesh& m, rec::OutChannel& u20,
                   rec::OutChannel& u8);

} // namespace seep
