#include "solver/linalg/cholesky_solver.hpp"

#include "solver/linalg/direct_solver.hpp"
#include "solver/linalg/spd_form.hpp"

#include "solver/linalg/threads.hpp"
#include <cholmod.h>

#include <cstring>
#include <stdexcept>

namespace seep {

// The library's workspace, the lower-triangle pattern (read by the library
// as the upper triangle, column by column), the matrix, its analysis and
// factor, and the right-hand side.
struct CholeskyWork {
    cholmod_common common;
    SpdPattern pattern;
    cholmod_sparse* A = nullptr;
    cholmod_factor* L = nullptr;
    cholmod_dense* b = nullptr;
    // The values the factor L holds, valid only after a successful
    // factorization, and the values of the current solve.
    std::vector<double> factored, values;
    bool factor_valid = false;
    long long factorizations = 0;

    CholeskyWork() {
        cholmod_start(&common);
        common.print = 0; // a failed pivot is reported by the run, not the library
        // LL' rather than LDL' in the simplicial case too, so that a pivot
        // that is negative, and not only one that is zero, stops the factor.
        common.final_ll = 1;
        // Larger relaxed supernodes than the library's default: every
        // supernode costs a few OpenMP regions, each ending in a futex call
        // even on one thread, which on a 2-D mesh's many small supernodes
        // cost more than the extra zeros (241,401 nodes: 8.3 s of CPU for a
        // ten-step run with the defaults, 5.9 s with these).
        common.nrelax[0] = 16;
        common.nrelax[1] = 48;
        common.nrelax[2] = 128;
        common.zrelax[0] = 0.8;
        common.zrelax[1] = 0.2;
        common.zrelax[2] = 0.1;
    }
    CholeskyWork(const CholeskyWork&) = delete;
    CholeskyWork& operator=(const CholeskyWork&) = delete;
    ~CholeskyWork() {
        release();
        cholmod_finish(&common);
    }
    void release() {
        if (A) cholmod_free_sparse(&A, &common);
        if (L) cholmod_free_factor(&L, &common);
        if (b) cholmod_free_dense(&b, &common);
        factor_valid = false;
    }
};

void CholeskyWorkDeleter::operator()(CholeskyWork* w) const {
    delete w;
}

namespace {

[[noreturn]] void out_of_memory(const char* what) {
    throw std::runtime_error(std::string("sparse Cholesky: ") + what +
                             " failed (not enough memory)");
}

// Pattern, matrix and symbolic analysis for the store's addresses; kept
// while they stay the same.
CholeskyWork& prepare(const EquationStore& s, SolverWork& work) {
    if (!work.cholesky) work.cholesky.reset(new CholeskyWork);
    CholeskyWork& w = *work.cholesky;
    if (w.L && pattern_matches(w.pattern, s)) return w;
    w.release();
    build_pattern(w.pattern, s, true);
    const SpdPattern& p = w.pattern;
    const auto n = static_cast<std::size_t>(p.n);
    w.A = cholmod_allocate_sparse(n, n, p.col.size(), 1, 1, 1, CHOLMOD_REAL, &w.common);
    w.b = cholmod_allocate_dense(n, 1, n, CHOLMOD_REAL, &w.common);
    if (!w.A || !w.b) out_of_memory("allocation");
    std::copy(p.start.begin(), p.start.end(), static_cast<int*>(w.A->p));
    std::copy(p.col.begin(), p.col.end(), static_cast<int*>(w.A->i));
    w.L = cholmod_analyze(w.A, &w.common);
    if (!w.L) out_of_memory("analysis");
    w.values.assign(p.col.size(), 0.0);
    return w;
}

// Exactly the same values, bit for bit, as those of the factor in hand.
bool same_matrix(const CholeskyWork& w) {
    return w.factor_valid && w.factored.size() == w.values.size() &&
           std::memcmp(w.factored.data(), w.values.data(), w.values.size() * sizeof(double)) == 0;
}

// A new numeric factorization of w.values, unless the factor is of them.
void factorize(CholeskyWork& w) {
    if (same_matrix(w)) return;
    w.factor_valid = false;
    std::copy(w.values.begin(), w.values.end(), static_cast<double*>(w.A->x));
    cholmod_factorize(w.A, w.L, &w.common);
    w.factorizations += 1;
    if (w.common.status == CHOLMOD_NOT_POSDEF || w.L->minor < w.L->n) {
        const auto* perm = static_cast<const int*>(w.L->Perm);
        throw SingularSystem{perm[w.L->minor] + 1};
    }
    if (w.common.status < CHOLMOD_OK) out_of_memory("factorization");
    w.factored = w.values;
    w.factor_valid = true;
}

// Several BLAS threads pay off only for factors far larger than a 2-D mesh
// gives: the helpers spin while the supernodes are small. Two threads took
// 18.8 s of CPU where one took 10.5 s on the 121 x 81 node grid of the
// Vauclin example, and 8.1 s against 4.9 s on a 241,401-node section
// (1.6e9 operations a factorization), neither of them sooner by the clock.
constexpr double kOperationsForThreads = 2e10;

int factor_threads(const cholmod_common& c) {
    return c.fl >= kOperationsForThreads ? threads_in_use() : 1;
}

} // namespace

long long cholesky_words(const EquationStore& s, SolverWork& work) {
    const CholeskyWork& w = prepare(s, work);
    return static_cast<long long>(w.common.lnz) + static_cast<long long>(w.pattern.col.size());
}

long long cholesky_factorizations(SolverWork& work) {
    return work.cholesky ? work.cholesky->factorizations : 0;
}

SolveOutcome solve_cholesky(EquationStore& s, const SolveCall& call, SolverWork& work) {
    CholeskyWork& w = prepare(s, work);
    fill_values(w.pattern, s, call.KODE, w.values.data());
    const BusyThreads busy(factor_threads(w.common)); // the pool rests once it returns
    factorize(w);
    auto* rhs = static_cast<double*>(w.b->x);
    fill_rhs(s, call.KODE, call.P, rhs);
    cholmod_dense* x = cholmod_solve(CHOLMOD_A, w.L, w.b, &w.common);
    if (!x) out_of_memory("solve");
    const auto* sol = static_cast<const double*>(x->x);
    for (int i = 1; i <= s.NUMNP; ++i)
        if (call.KODE[i] <= 0) call.P[i] = sol[i - 1];
    cholmod_free_dense(&x, &w.common);
    return {};
}

} // namespace seep
