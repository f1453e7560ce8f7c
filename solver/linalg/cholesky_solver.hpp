#pragma once
// Sparse Cholesky factorization (CHOLMOD) of the compressed rows in their
// positive-definite form: the fill-reducing ordering and symbolic analysis
// once per store pattern, the numeric factorization at every solve.
#include "solver/linalg/solver_table.hpp"

namespace seep {

// Solves the assembled system into P (prescribed nodes keep their heads).
// A matrix that is not positive definite is a SingularSystem naming the
// node whose pivot failed. The store is left as it was.
void solve_cholesky(EquationStore& s, const SolveCall& call, SolverWork& work);

// Words of the factor and of the matrix copy handed to the library; runs
// the symbolic analysis if the store's pattern has none yet.
long long cholesky_words(const EquationStore& s, SolverWork& work);

} // namespace seep
