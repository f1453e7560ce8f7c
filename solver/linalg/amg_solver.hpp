#pragma once
// Conjugate gradients preconditioned by one algebraic-multigrid V-cycle
// (hypre's BoomerAMG) on the positive-definite form of the compressed rows
// (NSOLV 3). The multigrid hierarchy is kept from one solve to the next, so
// that a Picard iteration's small changes of the coefficients cost no
// set-up, but never at the price of a crawling solve: it is set up afresh
// when the prescribed nodes change, and a solve on a kept hierarchy that
// needs more than twice the iterations of the last fresh set-up stops,
// sets the hierarchy up for the current matrix and continues from its
// current iterate. A solve stops on the preconditioned residual
// (StopTest::Residual in conjugate_gradients.hpp), a measure of the whole
// solve's error: the change test of the diagonally preconditioned solver
// waits for the nodes whose heads are near zero, which needed about twice
// the iterations.
#include "solver/linalg/solver_table.hpp"

namespace seep {

SolveOutcome solve_amg(EquationStore& s, const SolveCall& call, SolverWork& work);

// Words the solver keeps besides the library's hierarchy: the matrix copy
// and its addresses, and the vectors of the iteration.
long long amg_words(const EquationStore& s, SolverWork& work);

// BoomerAMG's choices, measured with bench_amg (a 400,000-node layered
// section) and on the Vauclin example's 121 x 81 grid. HMIS coarsening,
// extended+i interpolation to 4 entries, l1-Gauss-Seidel and threshold 0.25
// are the library's advice for 2-D diffusion; adding one level of aggressive
// coarsening with 2-stage extended interpolation made a fresh set-up and
// solve 30 % cheaper and a solve on a kept hierarchy 20 % cheaper (11
// iterations instead of 9 on the section), and the Vauclin run 11-15 %
// cheaper; multipass interpolation on that level needed 17 iterations. PMIS
// or Falgout coarsening, classical interpolation, fewer entries, symmetric,
// Jacobi or Chebyshev relaxation, and thresholds 0.1 or 0.5 each cost as
// much or more.
struct AmgOptions {
    int coarsening = 10;              // HMIS
    int interpolation = 6;            // extended+i
    int max_elements = 4;             // interpolation entries per row
    double truncation = 0.0;          // interpolation truncation factor
    int aggressive_levels = 1;        // levels of aggressive coarsening
    int aggressive_interpolation = 5; // 2-stage extended, matrix-matrix form
    int relax_down = 13;              // forward l1-Gauss-Seidel
    int relax_up = 14;                // backward l1-Gauss-Seidel
    double strong = 0.25;             // strength threshold
    double reuse_growth = 2.0; // a kept hierarchy may need this many times the fresh iterations
};

// What the solver has done so far, for the benchmarks and tests.
struct AmgRecord {
    long long set_ups = 0;             // fresh hierarchies, including those of a solve's restart
    long long restarts = 0;            // solves that replaced a kept hierarchy part way
    long long fresh_iterations = 0;    // iterations of the last solve on a fresh hierarchy
    long long most_on_kept = 0;        // most iterations any solve ran on a kept hierarchy
    long long most_fresh = 0;          // the fresh iterations in force at that solve
    std::vector<long long> iterations; // of every solve, in order
};

// Options for the next set-ups; the defaults are the measured choice.
void choose_amg_options(SolverWork& work, const AmgOptions& o);
const AmgRecord& amg_record(SolverWork& work);

} // namespace seep
