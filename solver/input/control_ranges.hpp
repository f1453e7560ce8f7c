#pragma once
// The control records' values checked against the table of ranges, once all
// five records are in: some ranges apply only under a switch of a later
// record (OMEGA only where a steady step exists).
#include "common/records/records.hpp"
#include "solver/input/controls.hpp"

namespace seep {

// Control records 2 to 6 as read, fields in record order.
struct ControlFields {
    rec::Fields record2, record3, record4, record5, record6;
};

void check_control_values(const rec::InFile& in, const ControlFields& f, const Controls& c);

// The values of a time record (DT, DTMAX, DMUL, TMAX, TOL in its first five
// fields), after the rules of take_time_control.
void check_time_values(const rec::InFile& in, const rec::Fields& f, const Controls& c);

} // namespace seep
