#pragma once
// Unit constants, material records and characteristic tables (read, or the
// relative conductivity computed by the Irmay or Hillel type), the derived
// moisture-capacity table, and their echo.
#include "common/records/records.hpp"
#include "solver/input/controls.hpp"
#include "solver/input/materials.hpp"

namespace seep {

// Material arrays are sized NUMMAT+1 (index 0 unused). Tables whose moisture
// contents decrease, or whose pressure heads do not increase, are rejected,
// as are POROSITY <= 0 and a computed table that would divide by zero.
void read_materials(rec::InFile& in, const Controls& c, Materials& mat, rec::OutChannel& u8);

} // namespace seep
