#pragma once
// The lines of the iterative solvers, written by the caller of a solve from
// its outcome: progress every 100 iterations on the console unit, success on
// the console and the listing, failure on the console followed by stop code
// 999. A direct solve writes nothing.
#include "common/records/records.hpp"
#include "solver/linalg/solver_table.hpp"

namespace seep {

// Progress line on u20 when `it` is a multiple of 100.
void write_solver_progress(long long it, double epsx, rec::OutChannel& u20);
// The success line on u20 then on u8.
void write_solver_success(long long it, double epsx, rec::OutChannel& u20, rec::OutChannel& u8);
// The failure line on u20 and rec::StopCode{999}; nothing goes to the listing.
[[noreturn]] void stop_solver_failure(long long limit, rec::OutChannel& u20);

// The closing line of an iterative solve's outcome, or its stop.
void report_solve(const SolveOutcome& o, rec::OutChannel& u20, rec::OutChannel& u8);

// Runs the entry's solve with its progress lines on u20 and reports the
// outcome: what the analysis does at every pass. A system that fails the
// test of solvable.hpp is refused before any solver sees it, so that every
// solver refuses it alike. Returns the outcome of a converged (or direct)
// solve.
SolveOutcome solve_with_lines(const SolverEntry& e, EquationStore& s, const SolveCall& call,
                              SolverWork& work, rec::OutChannel& u20, rec::OutChannel& u8);

} // namespace seep
