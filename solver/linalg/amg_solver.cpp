#include "solver/linalg/amg_solver.hpp"

#include "solver/linalg/mpi_session.hpp"
#include "solver/linalg/solver_lines.hpp"
#include "solver/linalg/spd_form.hpp"

#include <HYPRE.h>
#include <HYPRE_parcsr_ls.h>
#include <_hypre_parcsr_mv.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace seep {

// The positive-definite form (all entries, 0-based), the library's copies of
// matrix and vectors, the hierarchy, and the vectors of the iteration.
struct AmgWork {
    SpdPattern pattern;
    std::vector<double> values, b, x, r, z, p, q;
    std::vector<HYPRE_Int> rows, sizes;
    HYPRE_IJMatrix ij = nullptr;
    HYPRE_IJVector ij_rhs = nullptr, ij_sol = nullptr;
    HYPRE_Solver amg = nullptr;
    // The hierarchy in use: the prescribed nodes it was built with, the
    // iterations of the first solve on it and of the last one.
    std::vector<int> built_prescribed;
    long long first_iterations = 0, last_iterations = 0;

    AmgWork() = default;
    AmgWork(const AmgWork&) = delete;
    AmgWork& operator=(const AmgWork&) = delete;
    ~AmgWork() {
        release_matrix();
        if (ij_rhs) HYPRE_IJVectorDestroy(ij_rhs);
        if (ij_sol) HYPRE_IJVectorDestroy(ij_sol);
    }
    void release_matrix() {
        if (amg) HYPRE_BoomerAMGDestroy(amg);
        if (ij) HYPRE_IJMatrixDestroy(ij);
        amg = nullptr;
        ij = nullptr;
    }
};

void AmgWorkDeleter::operator()(AmgWork* w) const {
    delete w;
}

namespace {

// A start value whose square is at most this counts its correction
// absolutely, as in the diagonally preconditioned solver.
constexpr double kTinySquare = 9.999999999999999e-57;

HYPRE_IJVector make_vector(int n) {
    HYPRE_IJVector v = nullptr;
    HYPRE_IJVectorCreate(MPI_COMM_WORLD, 0, n - 1, &v);
    HYPRE_IJVectorSetObjectType(v, HYPRE_PARCSR);
    HYPRE_IJVectorInitialize(v);
    HYPRE_IJVectorAssemble(v);
    return v;
}

double* vector_data(HYPRE_IJVector v) {
    void* object = nullptr;
    HYPRE_IJVectorGetObject(v, &object);
    auto* par = static_cast<hypre_ParVector*>(object);
    return hypre_VectorData(hypre_ParVectorLocalVector(par));
}

AmgWork& prepare(const EquationStore& s, SolverWork& work) {
    if (!work.amg) work.amg.reset(new AmgWork);
    AmgWork& w = *work.amg;
    if (pattern_matches(w.pattern, s)) return w;
    ensure_mpi();
    w.release_matrix();
    if (w.ij_rhs) HYPRE_IJVectorDestroy(w.ij_rhs);
    if (w.ij_sol) HYPRE_IJVectorDestroy(w.ij_sol);
    build_pattern(w.pattern, s, false);
    const int n = w.pattern.n;
    const auto un = static_cast<std::size_t>(n);
    w.values.assign(w.pattern.col.size(), 0.0);
    for (auto* v : {&w.b, &w.x, &w.r, &w.z, &w.p, &w.q}) v->assign(un, 0.0);
    w.rows.resize(un);
    w.sizes.resize(un);
    for (int i = 0; i < n; ++i) {
        w.rows[i] = i;
        w.sizes[i] = w.pattern.start[i + 1] - w.pattern.start[i];
    }
    w.ij_rhs = make_vector(n);
    w.ij_sol = make_vector(n);
    return w;
}

// A hierarchy built for an earlier matrix still preconditions the
// conjugate gradients, which always multiply with the current one; it is
// rebuilt when the prescribed nodes change, or when the iterations it takes
// have grown by half (at least 3) over those of its first solve.
bool hierarchy_stale(const AmgWork& w) {
    if (!w.amg || w.built_prescribed != w.pattern.prescribed) return true;
    const long long growth = std::max(3LL, w.first_iterations / 2);
    return w.first_iterations > 0 && w.last_iterations > w.first_iterations + growth;
}

// The library's copy of the matrix and a fresh hierarchy for it.
void set_up(AmgWork& w) {
    w.release_matrix();
    const int n = w.pattern.n;
    HYPRE_IJMatrixCreate(MPI_COMM_WORLD, 0, n - 1, 0, n - 1, &w.ij);
    HYPRE_IJMatrixSetObjectType(w.ij, HYPRE_PARCSR);
    HYPRE_IJMatrixSetRowSizes(w.ij, w.sizes.data());
    HYPRE_IJMatrixInitialize(w.ij);
    HYPRE_IJMatrixSetValues(w.ij, n, w.sizes.data(), w.rows.data(), w.pattern.col.data(),
                            w.values.data());
    HYPRE_IJMatrixAssemble(w.ij);
    void* object = nullptr;
    HYPRE_IJMatrixGetObject(w.ij, &object);
    auto A = static_cast<HYPRE_ParCSRMatrix>(object);
    HYPRE_BoomerAMGCreate(&w.amg);
    HYPRE_BoomerAMGSetPrintLevel(w.amg, 0);
    HYPRE_BoomerAMGSetMaxIter(w.amg, 1); // one V-cycle per application
    HYPRE_BoomerAMGSetTol(w.amg, 0.0);
    // Forward Gauss-Seidel down the V-cycle and backward up it: the cycle
    // stays a symmetric operator, as the conjugate gradients need.
    HYPRE_BoomerAMGSetCycleRelaxType(w.amg, 13, 1);
    HYPRE_BoomerAMGSetCycleRelaxType(w.amg, 14, 2);
    HYPRE_BoomerAMGSetCycleRelaxType(w.amg, 9, 3);
    HYPRE_BoomerAMGSetStrongThreshold(w.amg, 0.25);
    void* rhs = nullptr;
    void* sol = nullptr;
    HYPRE_IJVectorGetObject(w.ij_rhs, &rhs);
    HYPRE_IJVectorGetObject(w.ij_sol, &sol);
    if (HYPRE_BoomerAMGSetup(w.amg, A, static_cast<HYPRE_ParVector>(rhs),
                             static_cast<HYPRE_ParVector>(sol)) != 0)
        throw std::runtime_error("multigrid solver: the hierarchy could not be set up");
    w.built_prescribed = w.pattern.prescribed;
    w.first_iterations = 0;
}

// z = one V-cycle applied to r, zero at the prescribed nodes.
void precondition(AmgWork& w) {
    const int n = w.pattern.n;
    double* rhs = vector_data(w.ij_rhs);
    double* sol = vector_data(w.ij_sol);
    for (int i = 0; i < n; ++i) {
        rhs[i] = w.r[i];
        sol[i] = 0.0;
    }
    void* A = nullptr;
    void* b = nullptr;
    void* x = nullptr;
    HYPRE_IJMatrixGetObject(w.ij, &A);
    HYPRE_IJVectorGetObject(w.ij_rhs, &b);
    HYPRE_IJVectorGetObject(w.ij_sol, &x);
    HYPRE_BoomerAMGSolve(w.amg, static_cast<HYPRE_ParCSRMatrix>(A), static_cast<HYPRE_ParVector>(b),
                         static_cast<HYPRE_ParVector>(x));
    for (int i = 0; i < n; ++i) w.z[i] = w.pattern.prescribed[i] ? 0.0 : sol[i];
}

// out = A v over the positive-definite form.
void multiply(const AmgWork& w, const std::vector<double>& v, std::vector<double>& out) {
    const SpdPattern& p = w.pattern;
    for (int i = 0; i < p.n; ++i) {
        double sum = 0.0;
        for (int k = p.start[i]; k < p.start[i + 1]; ++k) sum += w.values[k] * v[p.col[k]];
        out[i] = sum;
    }
}

double dot(const std::vector<double>& a, const std::vector<double>& b) {
    double sum = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) sum += a[i] * b[i];
    return sum;
}

// x += alpha p; returns the squared relative size of the step over the
// free nodes, measured as the diagonally preconditioned solver measures it.
double step(AmgWork& w, double alpha) {
    double err = 0.0;
    for (int i = 0; i < w.pattern.n; ++i) {
        if (w.pattern.prescribed[i]) continue;
        const double x0 = w.x[i];
        const double delta = alpha * w.p[i];
        w.x[i] = x0 + delta;
        const double sq = x0 * x0;
        err += delta * delta / (sq <= kTinySquare ? 1.0 : sq);
        w.r[i] -= alpha * w.q[i];
    }
    return err;
}

bool any_free(const AmgWork& w) {
    for (int f : w.pattern.prescribed)
        if (!f) return true;
    return false;
}

void finish(AmgWork& w, const SolveCall& call, long long iterations) {
    for (int i = 0; i < w.pattern.n; ++i)
        if (!w.pattern.prescribed[i]) call.P[i + 1] = w.x[i];
    if (w.first_iterations == 0) w.first_iterations = iterations;
    w.last_iterations = iterations;
}

} // namespace

long long amg_words(const EquationStore& s, SolverWork& work) {
    const AmgWork& w = prepare(s, work);
    const auto entries = static_cast<long long>(w.pattern.col.size());
    return 3 * entries + 9LL * w.pattern.n; // values, columns, sources; vectors
}

void solve_amg(EquationStore& s, const SolveCall& call, SolverWork& work) {
    AmgWork& w = prepare(s, work);
    fill_values(w.pattern, s, call.KODE, w.values.data());
    fill_rhs(s, call.KODE, call.P, w.b.data());
    for (int i = 0; i < w.pattern.n; ++i) w.x[i] = w.pattern.prescribed[i] ? w.b[i] : call.P[i + 1];
    if (!any_free(w)) {
        write_solver_success(1, 0.0, call.u20, call.u8);
        return;
    }
    if (hierarchy_stale(w)) set_up(w);
    multiply(w, w.x, w.q);
    for (int i = 0; i < w.pattern.n; ++i) w.r[i] = w.pattern.prescribed[i] ? 0.0 : w.b[i] - w.q[i];
    precondition(w);
    w.p = w.z;
    double rz = dot(w.r, w.z);
    for (long long it = 1;; ++it) {
        multiply(w, w.p, w.q);
        const double pq = dot(w.p, w.q);
        if (pq == 0.0) {
            // The residual is zero: the start vector already solves the system.
            write_solver_progress(it, 0.0, call.u20);
            write_solver_success(it, 0.0, call.u20, call.u8);
            finish(w, call, it);
            return;
        }
        const double epsx = std::sqrt(step(w, rz / pq));
        write_solver_progress(it, epsx, call.u20);
        if (epsx <= call.PCGTOL) {
            write_solver_success(it, epsx, call.u20, call.u8);
            finish(w, call, it);
            return;
        }
        if (it >= call.limit) stop_solver_failure(call.limit, call.u20);
        precondition(w);
        const double rz_next = dot(w.r, w.z);
        const double beta = rz_next / rz;
        rz = rz_next;
        for (int i = 0; i < w.pattern.n; ++i) w.p[i] = w.z[i] + beta * w.p[i];
    }
}

} // namespace seep
