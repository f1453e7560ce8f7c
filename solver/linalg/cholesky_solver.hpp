#pragma once
// Sparse Cholesky factorization (CHOLMOD) of the compressed rows in their
// positive-definite form: the fill-reducing ordering and symbolic analysis
// once per store pattern, the numeric factorization only when the matrix
// differs, in any bit of any value, from the one factorized last, so that a
// kept factor gives exactly the answers of a fresh one.
#include "solver/linalg/solver_table.hpp"

namespace seep {

// Solves the assembled system into P (prescribed nodes keep their heads).
// A matrix that is not positive definite is a SingularSystem naming the
// node whose pivot failed. The store is left as it was.
SolveOutcome solve_cholesky(EquationStore& s, const SolveCall& call, SolverWork& work);

// Words of the factor and of the matrix copy handed to the library; runs
// the symbolic analysis if the store's pattern has none yet.
// Numeric factorizations made so far with this work.
long long cholesky_factorizations(SolverWork& work);

long long cholesky_words(const EquationStore& s, SolverWork& work);

} // namespace seep
