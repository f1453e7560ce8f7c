#pragma once
// Symmetric band Gauss elimination over the band store: prescribed heads by
// row-and-column reduction, elimination of the upper band in place, back
// substitution. RHS ends as the solution, which is copied into P. A pivot
// that is not positive and finite (the system is singular or not positive
// definite) is a SingularSystem naming its node.
#include "solver/linalg/equation_store.hpp"
#include "solver/linalg/solve_outcome.hpp"

#include <vector>

namespace seep {

// Solves the assembled band system. KODE(i) > 0 marks a prescribed node whose
// head is in P(i) on entry. AMAT and RHS are destroyed; P receives the
// solution at every node (prescribed nodes keep their value).
void solve_band(EquationStore& s, const std::vector<int>& KODE, std::vector<double>& P);

} // namespace seep
