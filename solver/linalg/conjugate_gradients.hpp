#pragma once
// The one conjugate-gradient loop of the iterative solvers, on the
// compressed rows over the free nodes, with the preconditioner as a seam.
// Convergence is judged on the relative size of the last correction (EPSX),
// not on the residual. Coefficients of magnitude <= 1e-28 in free rows are
// cleaned to zero, and RHS at the free nodes is overwritten with A*p.
#include "solver/linalg/equation_store.hpp"
#include "solver/linalg/solve_outcome.hpp"

#include <vector>

namespace seep {

// Work vectors kept by the caller between solves so that a solve allocates
// nothing once they have their size. Indexed by node number; FREEL lists the
// free nodes in increasing order, RUNS the same nodes as ranges of consecutive
// numbers (first, last pairs) for the element-wise loops. DIAG is the cleaned
// diagonal of the free rows. r stays zero at the prescribed nodes through a
// solve, so a preconditioner may take it whole.
struct CgWork {
    std::vector<double> r, p, z, DIAG;
    std::vector<int> FREEL, RUNS;
};

class Preconditioner {
  public:
    virtual ~Preconditioner() = default;
    // z = M^-1 r at the free nodes of w.
    virtual void apply(CgWork& w) = 0;
    // Asked after every iteration that did not end the solve; true when the
    // preconditioner has been replaced, so that the search starts afresh
    // from the current iterate and residual.
    virtual bool renew(long long iteration) = 0;
};

// Solves the assembled system from the start vector P (prescribed nodes,
// KODE > 0, keep their heads). A search direction that is zero at every free
// node (the iterate already solves the system) ends the solve in success at
// that iteration with EPSX = 0 instead of dividing 0 by 0. Without free nodes
// the solve succeeds at iteration 1 with EPSX = 0. A free row whose diagonal
// is not positive and finite (P untouched), a direction with p'Ap <= 0 or
// heads that are no longer finite (P part way) throw SingularSystem.
SolveOutcome conjugate_gradients(EquationStore& s, const SolveCall& call, CgWork& work,
                                 Preconditioner& m);

// Throws std::invalid_argument unless the store holds compressed rows and
// the vectors cover its nodes.
void check_rows_call(const EquationStore& s, const SolveCall& call);

} // namespace seep
