#pragma once
// The test every solve passes before it starts, whatever the solver, so that
// no solver reports a system without a unique finite solution as solved and
// all of them refuse it alike, naming the same node. One sweep over the
// coefficients checks that
// - every free row has a positive, finite diagonal and finite couplings;
// - every connected part of free nodes (joined by nonzero couplings) either
//   couples to a prescribed head or has storage, a row whose coefficients do
//   not sum to zero. Conductance alone sums to zero in every row (a uniform
//   rise of the heads drives no flow), so a part with neither floats: its
//   heads are fixed only up to a constant. This is what a column of nodes
//   with vertical conductivity only, between heads prescribed on its sides,
//   looks like.
// A system that passes can still fail while it is solved (a matrix that is
// not positive definite); the solvers report that themselves.
#include "solver/linalg/equation_store.hpp"
#include "solver/linalg/solve_outcome.hpp"

#include <vector>

namespace seep {

// Scratch kept between solves so that a check allocates nothing once sized.
struct SolvableWork {
    std::vector<int> parent, rank;
    std::vector<double> sum, size; // row sums and sums of magnitudes of the free rows
    std::vector<unsigned char> marks;
};

// Throws SingularSystem (cause Coefficient or Isolated) at the lowest node
// where the system fails the test; the store and the heads are not touched.
void require_solvable(const EquationStore& s, const std::vector<int>& KODE, SolvableWork& w);

} // namespace seep
