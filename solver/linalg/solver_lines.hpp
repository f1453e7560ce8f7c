#pragma once
// The lines of the iterative solvers: progress every 100 iterations on the
// console unit, success on the console and the listing, failure on the
// console followed by stop code 999.
#include "common/records/records.hpp"

namespace seep {

// Progress line on u20 when `it` is a multiple of 100.
void write_solver_progress(long long it, double epsx, rec::OutChannel& u20);
// The success line on u20 then on u8.
void write_solver_success(long long it, double epsx, rec::OutChannel& u20, rec::OutChannel& u8);
// The failure line on u20 and rec::StopCode{999}; nothing goes to the listing.
[[noreturn]] void stop_solver_failure(long long limit, rec::OutChannel& u20);

} // namespace seep
