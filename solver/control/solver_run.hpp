#pragma once
// A whole seepage_solver run, from the credits banner to the
// normal-termination banner. Returns the exit status.
#include "common/records/records.hpp"

namespace seep {

int run_solver(rec::InFile& answers);

} // namespace seep
