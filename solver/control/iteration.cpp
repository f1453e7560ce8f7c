#include "solver/control/iteration.hpp"

#include "solver/control/listing.hpp"
#include "solver/control/singular.hpp"
#include "solver/linalg/direct_solver.hpp"
#include "solver/linalg/solver_lines.hpp"
#include "solver/linalg/solver_table.hpp"
#include "solver/physics/assembly.hpp"
#include "solver/physics/conservative_storage.hpp"
#include "solver/physics/switching.hpp"
#include "solver/results/discharges.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace seep {

void set_evaluation_heads(const Controls& c, const RunState& rs, NodalState& st,
                          std::vector<double>& relaxed) {
    const int n = static_cast<int>(st.P.size()) - 1;
    if (rs.ITER == 0) {
        const double r = rs.ISTEP >= 2 ? 0.5 * rs.DT / rs.DTPREV : 0.0;
        for (int i = 1; i <= n; ++i) {
            const double t = st.P1[i];
            st.P1[i] = st.P[i];
            if (st.KODE[i] >= 1) continue;
            st.P[i] = rs.ISTEP >= 2 ? st.P[i] + r * (st.P[i] - t) : t;
        }
        relaxed = st.P;
        return;
    }
    if (rs.ISTEP >= 1) {
        for (int i = 1; i <= n; ++i)
            if (st.KODE[i] < 1) st.P[i] = 0.5 * (st.P[i] + st.P1[i]);
        return;
    }
    // The steady step relaxes toward the heads of the pass before, never
    // toward those of the step's start: once the iterate settles, the
    // evaluation heads are the iterate itself, whatever OMEGA is.
    for (int i = 1; i <= n; ++i)
        if (st.KODE[i] < 1) st.P[i] = (1.0 - c.OMEGA) * st.P[i] + c.OMEGA * relaxed[i];
    relaxed = st.P;
}

void largest_change(const std::vector<double>& P, const std::vector<double>& PPREV, int NUMNP,
                    double& DPMAX, int& NDMAX) {
    double biggest = 0.0;
    for (int i = 1; i <= NUMNP; ++i) {
        const double d = std::abs(P[i] - PPREV[i]);
        if (d >= biggest) {
            biggest = d;
            NDMAX = i;
        }
    }
    DPMAX = biggest;
}

namespace {

// Tolerances of a pass's linear solve, and whether the pass may end the step.
struct PassTolerance {
    double tolerance;     // PCGTOL, or loosened for an early accelerated pass
    double rhs_tolerance; // see SolveCall
    bool final;           // solved finely enough for the change test to end the step
};

// One pass: evaluation heads, assembly, solve, restored K and G, discharges.
void solve_pass(Channels& ch, Model& m, Work& w, const RunState& rs,
                const PassTolerance& tolerances) {
    NodalState& st = m.st;
    const SolverEntry& solver = solver_entry(m.c.NSOLV);
    const bool conservative = m.c.storage_form == kConservativeStorage;
    if (solver.previous_start) w.PSAVE = st.P;
    if (conservative) keep_iterate(w.storage, st);
    set_evaluation_heads(m.c, rs, st, w.relaxed);
    assemble(w.eq, w.copies, m.mesh, m.mat, m.c, st, rs.ISTEP, rs.DT, w.props);
    if (conservative)
        apply_conservative_storage(w.storage, w.eq, m.mesh, m.mat, m.c, st,
                                   {rs.ISTEP, rs.ITER, rs.DT});
    check_free_diagonals(w.eq, m, rs.ISTEP);
    if (solver.previous_start) st.P = w.PSAVE;
    try {
        const SolveCall call{st.KODE,    st.P, tolerances.tolerance,
                             m.c.PCGFAC, {},   tolerances.rhs_tolerance};
        solve_with_lines(solver, w.eq, call, w.solver, ch.u20, ch.u8);
    } catch (const SingularSystem& e) {
        throw AnalysisError(singular_message(e), app::kSingular);
    }
    check_finite_heads(st.P);
    restore_matrix(w.copies, w.eq);
    compute_discharges(w.eq, st.KODE, st.P, st.P1, st.Q, rs.ISTEP, m.c.ITHETA, m.mat.CONS2);
}

// The share of TOL that a solve's error may take from the heads of a Picard
// pass, as a share of the largest head, for a solver that measures its
// error against the right-hand side's. 1e-4 left the heads of the Vauclin
// example within 1e-5 m (1 % of its TOL) of solves to PCGTOL, but turned
// the pumping well's change test on a borderline pass; 1e-5 keeps every
// example's passes those of the direct solvers.
constexpr double kSolveShareOfTol = 1e-5;

// The tolerances of a pass's linear solve. Inside the Picard iteration only
// heads within TOL count. With the accelerated iteration the multigrid
// solve of an early pass need not be finer than the change the pass makes:
// it is loosened by the change's margin over TOL, at most a thousandfold,
// and the pass is not the last while it is loosened.
PassTolerance pass_tolerance(const Controls& c, const NodalState& st, bool iterated,
                             double last_change) {
    if (!iterated || c.TOL <= 0.0) return {c.PCGTOL, 0.0, true};
    double largest = 0.0;
    for (std::size_t i = 1; i < st.P.size(); ++i) largest = std::max(largest, std::abs(st.P[i]));
    const double share = largest > 0.0 ? kSolveShareOfTol * c.TOL / largest : 0.0;
    if (c.picard_depth == 0 || c.NSOLV != 3 || last_change < 0.0) return {c.PCGTOL, share, true};
    const double margin = std::clamp(0.1 * last_change / c.TOL, 1.0, 1000.0);
    return {c.PCGTOL * margin, share * margin, margin <= 1.0};
}

} // namespace

IterationEnd iterate_step(Channels& ch, Model& m, Work& w, RunState& rs) {
    const bool well = well_present(m.c);
    AndersonState& acc = w.anderson;
    anderson_reset(acc);
    acc.depth = m.c.picard_depth;
    double change = -1.0; // of the last accelerated pass
    for (;;) {
        // The first pass of a step starts from extrapolated heads, a map of
        // its own; the passes after it are the fixed-point iteration.
        const bool accelerated = acc.depth > 0 && rs.ITER >= 1;
        if (accelerated) anderson_begin(acc, m.st.P, m.st.KODE);
        const bool iterated = well || (m.c.ITMAX >= 1 && m.c.ICONF < 1);
        const PassTolerance solve =
            pass_tolerance(m.c, m.st, iterated, accelerated ? change : -1.0);
        solve_pass(ch, m, w, rs, solve);
        if (!iterated) return IterationEnd::Converged;
        if (well) update_well(m.c, m.mesh, m.mat, m.bnd, m.st, rs.DT);
        rs.ITER += 1;
        write_iteration(ch, rs.ITER);
        switch_seepage(m.c, m.bnd, m.st);
        switch_surface(m.c, m.bnd, m.st);
        if (accelerated) change = anderson_change(acc, m.st.P);
        if (rs.ITER >= 3) {
            fetch_previous(w.copies, w.PPREV, m.c.NUMNP);
            largest_change(m.st.P, w.PPREV, m.c.NUMNP, rs.DPMAX, rs.NDMAX);
            write_change(ch, rs.ITER, rs.DPMAX, rs.NDMAX);
            // A pass solved to a loosened tolerance is not the last one.
            if (rs.DPMAX <= m.c.TOL && solve.final) {
                rs.IERR = false;
                return IterationEnd::Converged;
            }
            rs.IERR = true;
            if (rs.ISTEP == 0 && rs.ITER > m.c.ITMAX0) return IterationEnd::Fatal;
            if (rs.ISTEP >= 1 && rs.ITER > m.c.ITMAX) return IterationEnd::Failed;
        }
        if (accelerated) anderson_update(acc, m.st.P, m.st.KODE);
        save_previous(w.copies, m.st.P, m.c.NUMNP);
    }
}

} // namespace seep
