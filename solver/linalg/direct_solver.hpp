#pragma once
// Symmetric band Gauss elimination over the band store: prescribed heads by
// row-and-column reduction, elimination of the upper band in place, back
// substitution. RHS ends as the solution, which is copied into P.
#include "solver/linalg/equation_store.hpp"

#include <vector>

namespace seep {

// Thrown when the band system cannot be solved: a pivot at `node` is zero or
// not finite (a free node touched by no active element in a steady step, or
// a system without any prescribed head), or the solution there is not finite.
struct SingularSystem {
    int node;
};

// Solves the assembled band system. KODE(i) > 0 marks a prescribed node whose
// head is in P(i) on entry. AMAT and RHS are destroyed; P receives the
// solution at every node (prescribed nodes keep their value).
void solve_band(EquationStore& s, const std::vector<int>& KODE, std::vector<double>& P);

} // namespace seep
