#pragma once
// Element records with their generation rule, the element echo, the angle
// conversion and the band width.
#include "common/records/records.hpp"
#include "solver/input/controls.hpp"
#include "solver/input/mesh.hpp"

#include <string>
#include <vector>

namespace seep {

// Reads NUMEL elements (fixed columns or free format after IELFMT), echoes
// them to u8, fills SINA/COSA and MBAND, and writes the band-width message
// to u20 and then to u8. Sets Mesh::NUMNP and Mesh::NUMEL. A record numbered
// below the element expected replaces the earlier element of that number, as
// the format has it; each such replacement gets a warning line in u8 and is
// returned, naming both records, for the caller to show.
std::vector<std::string> read_elements(rec::InFile& in, const Controls& c, Mesh& m,
                                       rec::OutChannel& u20, rec::OutChannel& u8);

} // namespace seep
