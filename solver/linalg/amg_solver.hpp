#pragma once
// Conjugate gradients preconditioned by one algebraic-multigrid V-cycle
// (hypre's BoomerAMG) on the compressed rows in their positive-definite form.
// The multigrid hierarchy is kept from one solve to the next while the
// matrix changes little: it is set up again when the prescribed nodes change
// or when the iterations needed have grown by half over those of the first
// solve on it, so that a Picard iteration's small changes of the
// coefficients cost no set-up. Convergence, progress, success and
// failure follow the diagonally preconditioned conjugate gradients: EPSX is
// the relative size of the last correction over the free nodes, judged
// against PCGTOL, and the iteration limit ends the run with stop code 999.
#include "solver/linalg/solver_table.hpp"

namespace seep {

// Solves the assembled system from the start vector P (prescribed nodes
// keep their heads). The store is left as it was.
void solve_amg(EquationStore& s, const SolveCall& call, SolverWork& work);

// Words the solver keeps besides the library's hierarchy: the matrix copy
// and its addresses, and the vectors of the iteration.
long long amg_words(const EquationStore& s, SolverWork& work);

} // namespace seep
