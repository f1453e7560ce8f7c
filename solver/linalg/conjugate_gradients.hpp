#pragma once
// The one conjugate-gradient loop of the iterative solvers, on the
// compressed rows over the free nodes, with the preconditioner and the
// stopping test as seams. Coefficients of magnitude <= 1e-28 in free rows
// are cleaned to zero, and RHS at the free nodes is overwritten with A*p.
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
    std::vector<double> b; // right-hand side of the free rows, for the residual test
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

// What ends the iteration once its measure is at most the call's PCGTOL.
enum class StopTest {
    // EPSX: the size of the last correction relative to each node's head
    // (absolute where the head is 0). Nodes whose heads are near zero decide
    // the count however small their share of the error.
    Change,
    // The preconditioned residual relative to the first one,
    // sqrt(r'z / r0'z0): the start's error in energy reduced by PCGTOL when
    // the preconditioner is close to the matrix, wherever it lies. With a
    // call's rhs_tolerance the solve also stops once sqrt(r'z / b'M^-1 b),
    // the error's energy relative to the solution's, reaches it; measuring
    // b'M^-1 b costs one more application of the preconditioner.
    Residual,
};

// Solves the assembled system from the start vector P (prescribed nodes,
// KODE > 0, keep their heads). A search direction that is zero at every free
// node (the iterate already solves the system) ends the solve in success at
// that iteration with EPSX = 0 instead of dividing 0 by 0. Without free nodes
// the solve succeeds at iteration 1 with EPSX = 0. A free row whose diagonal
// is not positive and finite (P untouched), a direction with p'Ap <= 0 or
// heads that are no longer finite (P part way) throw SingularSystem.
// The outcome's `change` is the measure of the last iteration.
SolveOutcome conjugate_gradients(EquationStore& s, const SolveCall& call, CgWork& work,
                                 Preconditioner& m, StopTest test = StopTest::Change);

// Throws std::invalid_argument unless the store holds compressed rows and
// the vectors cover its nodes.
void check_rows_call(const EquationStore& s, const SolveCall& call);

} // namespace seep
