#pragma once
// The title, control records 2 to 6, the material-table sizes, the time record
// with the print-out times, and the echo of all of them to the list file.
#include "common/records/records.hpp"
#include "solver/input/controls.hpp"
#include "solver/input/mesh.hpp"

namespace seep {

// Title and control records 2 to 6 with their defaults (NRECUL, ITMAX0).
// Counts and switches that would size or index an array wrongly are
// rejected here, before anything is allocated, and every value is held to
// its row of the table of ranges (value_ranges.hpp).
void read_control_records(rec::InFile& in, Controls& c);

// The (NTKR, NTPH) pairs, 14I5, when ITABLE != -1; otherwise both are 1 for
// every material.
void read_table_sizes(rec::InFile& in, Controls& c);

// Time record and print-out times; writes the list-directed "NT" line to
// `con` before the times are read. Applies the PCGTOL and PCGFAC defaults
// (PCGFAC is stored as the iteration limit, factor x NUMNP).
void read_time_record(rec::InFile& in, Controls& c, rec::OutChannel& con);

// Takes DT, DTMAX, DMUL, TMAX and TOL from the first five fields of `f` (the
// time record or the one of a stage change), after rejecting a time control
// under which the time advance could never reach TMAX: in a run with
// nonsteady steps (KSTAGE other than 1) DT, DTMAX and DMUL must be above 0
// and TMAX at least DT; then the five values are held to their ranges.
void take_time_control(const rec::InFile& in, const rec::Fields& f, Controls& c);

// Flow type, problem type, regime, header block, OMEGA, time block and
// print-out times. IFLOW 3 is stored as 1 once its flow-type line is out.
void echo_controls(rec::OutChannel& u8, Controls& c, const Mesh& m);

} // namespace seep
