/*
 * Wraps CHOLMOD so that a sparse symmetric positive definite matrix is factored once and then
 * solved for many right-hand sides. Work holds the CHOLMOD common block and the current factor for
 * the object's whole life. solve needs a successful factor first, and each new factor frees the
 * previous one. A failed allocation comes out as std::bad_alloc, and a matrix that is not positive
 * definite comes out as a false return.
 */
#include "converter/spd_factor.hpp"

#include "solver/linalg/threads.hpp"

#include <cholmod.h>

#include <algorithm>
#include <new>

namespace conv {

struct SpdFactor::Work {
    cholmod_common common;
    cholmod_factor* L = nullptr;
    int size = 0;
    Work() {
        cholmod_start(&common);
        common.print = 0; // a failure is the caller's to report
    }
    ~Work() {
        if (L) cholmod_free_factor(&L, &common);
        cholmod_finish(&common);
    }
};

SpdFactor::SpdFactor() : work_(std::make_unique<Work>()) {}
SpdFactor::~SpdFactor() = default;

bool SpdFactor::factor(int size, const std::vector<SpdEntry>& lower) {
    // A section's factor is far too small for threads to pay off: a BLAS or
    // OpenMP pool spinning in sched_yield tripled the CPU time of a
    // 100,000-node conversion. The converter runs nothing else in parallel.
    seep::use_threads(1);
    Work& w = *work_;
    // Freeing the old factor first lets factor be called again for a changed matrix without
    // keeping two factors.
    if (w.L) cholmod_free_factor(&w.L, &w.common);
    w.size = size;
    const auto n = static_cast<std::size_t>(size);
    // The stype -1 tells CHOLMOD that only the lower triangle is stored; the upper triangle is
    // implied by symmetry.
    cholmod_triplet* t = cholmod_allocate_triplet(n, n, lower.size(), -1, CHOLMOD_REAL, &w.common);
    if (!t) throw std::bad_alloc();
    auto* rows = static_cast<int*>(t->i);
    auto* columns = static_cast<int*>(t->j);
    auto* values = static_cast<double*>(t->x);
    for (std::size_t k = 0; k < lower.size(); ++k) {
        rows[k] = lower[k].row;
        columns[k] = lower[k].column;
        values[k] = lower[k].value;
    }
    t->nnz = lower.size();
    // The conversion sums entries with the same row and column, which is how repeated SpdEntry
    // values add up.
    cholmod_sparse* a = cholmod_triplet_to_sparse(t, lower.size(), &w.common);
    cholmod_free_triplet(&t, &w.common);
    if (!a) throw std::bad_alloc();
    w.L = cholmod_analyze(a, &w.common);
    if (w.L) cholmod_factorize(a, w.L, &w.common);
    cholmod_free_sparse(&a, &w.common);
    if (!w.L) throw std::bad_alloc();
    // A minor below n marks the column where factorization stopped; such a partial factor cannot
    // be used for solving.
    if (w.common.status == CHOLMOD_NOT_POSDEF || w.L->minor < w.L->n) return false;
    if (w.common.status < CHOLMOD_OK) throw std::bad_alloc();
    return true;
}

void SpdFactor::solve(std::vector<double>& rhs) {
    Work& w = *work_;
    const auto n = static_cast<std::size_t>(w.size);
    cholmod_dense* b = cholmod_allocate_dense(n, 1, n, CHOLMOD_REAL, &w.common);
    if (!b) throw std::bad_alloc();
    // Only the first size values of rhs are read and overwritten, so rhs must hold at least that
    // many.
    std::copy(rhs.begin(), rhs.begin() + w.size, static_cast<double*>(b->x));
    cholmod_dense* x = cholmod_solve(CHOLMOD_A, w.L, b, &w.common);
    cholmod_free_dense(&b, &w.common);
    if (!x) throw std::bad_alloc();
    const auto* solution = static_cast<const double*>(x->x);
    std::copy(solution, solution + w.size, rhs.begin());
    cholmod_free_dense(&x, &w.common);
}

} // namespace conv
