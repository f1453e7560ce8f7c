#pragma once
// Conjugate gradients with the matrix diagonal as preconditioner (NSOLV 1).
#include "solver/linalg/conjugate_gradients.hpp"

namespace seep {

using PcgWork = CgWork;

// Solves the assembled system from the start vector P; see
// conjugate_gradients.hpp for what it does to the store. The iteration
// limit ends the solve unconverged at call.limit iterations.
SolveOutcome solve_pcg(EquationStore& s, const SolveCall& call, PcgWork& work);

} // namespace seep
