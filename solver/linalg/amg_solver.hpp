#pragma once
// Conjugate gradients preconditioned by one algebraic-multigrid V-cycle
// (hypre's BoomerAMG) on the positive-definite form of the compressed rows
// (NSOLV 3). The multigrid hierarchy is kept from one solve to the next
// while that is what costs least. A solve on a kept hierarchy is allowed as
// many iterations as a fresh set-up and its solve would cost, the set-up's
// processor time counted in iterations (AmgOptions::set_up_iterations), and
// never fewer than 1.5 times the fresh count. The next solve on
// a kept hierarchy is expected to take the last one's iterations plus their
// growth over the one before, since a run's matrices drift apart step by
// step; a hierarchy expected to pass its allowance is set up afresh before
// the solve, as it is when the prescribed nodes change. A solve that still
// reaches the allowance on a kept hierarchy sets it up for the current
// matrix and continues from its current iterate; the solves after such a
// failure set up afresh before reuse is tried again, one after the first
// failure and twice as many after each further one in a row (at most 64),
// so that matrices that change too fast for any reuse cost little more than
// fresh set-ups. A solve stops on the preconditioned residual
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
    // A solve on a kept hierarchy may take at least this many times the
    // iterations of a fresh set-up.
    double reuse_growth = 1.5;
    // What a set-up costs in iterations of a solve. Timed, it costs about
    // 10 on a 400,000-node section (bench_amg: a fresh set-up and solve at
    // 541 ms of CPU, the same 9 iterations on a kept hierarchy at 262 ms)
    // and about 25 on the Vauclin example's 9,801 nodes, whose set-up has
    // more fixed overhead for its size; 20 keeps the reuse of the small
    // grids without giving the large ones much.
    double set_up_iterations = 20.0;
    bool keep = true; // false: a fresh set-up for every solve, to compare with
    // true: the set-up's cost is what the run's clock measures once a
    // set-up and a solve have been timed, instead of set_up_iterations. The
    // choices then depend on the machine's load, and two runs of the same
    // input may keep different hierarchies and differ within the solver's
    // tolerance, so it is for benches only.
    bool measure_costs = false;
};

// What the solver has done so far, for the benchmarks and tests.
struct AmgRecord {
    long long set_ups = 0;          // fresh hierarchies, including those of a solve's restart
    long long restarts = 0;         // solves that replaced a kept hierarchy part way
    long long fresh_iterations = 0; // iterations of the last solve on a fresh hierarchy
    long long most_on_kept = 0;     // most iterations any solve ran on a kept hierarchy
    long long most_fresh = 0;       // the fresh iterations in force at that solve
    long long kept_last = 0;        // iterations of the last solve on a kept hierarchy
    long long kept_before = 0;      // and of the one before, since the last set-up
    double set_up_seconds = 0.0;    // processor time of the last set-up
    double iteration_seconds = 0.0; // of an iteration of the last solve
    long long skip = 0;    // solves still to be set up afresh after a kept hierarchy failed
    long long backoff = 1; // solves skipped after the next failure
    std::vector<long long> iterations; // of every solve, in order
};

// Options for the next set-ups; the defaults are the measured choice.
void choose_amg_options(SolverWork& work, const AmgOptions& o);
const AmgRecord& amg_record(SolverWork& work);

} // namespace seep
