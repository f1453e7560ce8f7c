#include "solver/linalg/pcg_solver.hpp"

#include "solver/linalg/solver_lines.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace seep {

namespace {

// Coefficients this small in a free row are taken as exact zeros.
constexpr double kClean = 1e-28;
// A start value whose square is at most this counts its correction absolutely.
constexpr double kTinySquare = 9.999999999999999e-57;

void size_work(PcgWork& w, int NUMNP) {
    const auto n = static_cast<std::size_t>(NUMNP) + 1;
    w.r.assign(n, 0.0);
    w.p.assign(n, 0.0);
    w.z.resize(n);
    w.DIAG.resize(n);
    w.FREEL.clear();
    w.FREEL.reserve(n);
    w.RUNS.clear();
}

void find_runs(PcgWork& w) {
    for (std::size_t k = 0; k < w.FREEL.size(); ++k) {
        const int i = w.FREEL[k];
        if (w.RUNS.empty() || w.RUNS.back() != i - 1) {
            w.RUNS.push_back(i);
            w.RUNS.push_back(i);
        } else {
            w.RUNS.back() = i;
        }
    }
}

// Free list, cleaned free rows, start residual and first search direction.
void start(EquationStore& s, const std::vector<int>& KODE, const std::vector<double>& P,
           PcgWork& w) {
    double* A = s.AMAT.data();
    const int* IS = s.IS.data();
    const int* ISP = s.ISP.data();
    for (int i = 1; i <= s.NUMNP; ++i) {
        if (KODE[i] >= 1) continue;
        w.FREEL.push_back(i);
        double d = A[IS[i]];
        if (std::fabs(d) <= kClean) {
            A[IS[i]] = 0.0;
            d = 0.0;
        }
        double sum = d * P[i];
        for (int k = IS[i] + 1; k < IS[i + 1]; ++k) {
            if (std::fabs(A[k]) <= kClean) A[k] = 0.0;
            sum += A[k] * P[ISP[k]];
        }
        w.r[i] = s.RHS[i] - sum;
        w.DIAG[i] = d;
        w.p[i] = w.r[i] / d;
    }
}

struct Products {
    double rp = 0.0, pq = 0.0;
};

// q = A p over the free rows (p is zero at prescribed nodes), kept in RHS.
Products multiply(EquationStore& s, PcgWork& w) {
    const double* __restrict A = s.AMAT.data();
    const int* __restrict IS = s.IS.data();
    const int* __restrict ISP = s.ISP.data();
    const double* __restrict p = w.p.data();
    const double* __restrict r = w.r.data();
    double* __restrict q = s.RHS.data();
    Products x;
    for (int i : w.FREEL) {
        x.rp += r[i] * p[i];
        double qi = 0.0;
        for (int k = IS[i]; k < IS[i + 1]; ++k) qi += A[k] * p[ISP[k]];
        x.pq += p[i] * qi;
        q[i] = qi;
    }
    return x;
}

struct Update {
    double err = 0.0, zq = 0.0;
};

// Applies the step alpha p over one run of consecutive free nodes and adds
// to the two sums. Runs come in node order, so the sums are taken in
// free-node order; the divisions of one node overlap the additions of the
// one before.
void correct_run(int first, int last, double alpha, const double* __restrict q,
                 const double* __restrict p, const double* __restrict diag, double* __restrict x,
                 double* __restrict r, double* __restrict z, Update& u) {
    double err = u.err, zq = u.zq;
    for (int i = first; i <= last; ++i) {
        const double x0 = x[i];
        const double delta = alpha * p[i];
        x[i] = x0 + delta;
        const double sq = x0 * x0;
        const double den = sq <= kTinySquare ? 1.0 : sq;
        err += delta * delta / den;
        const double ri = r[i] - alpha * q[i];
        r[i] = ri;
        const double zi = ri / diag[i];
        z[i] = zi;
        zq += zi * q[i];
    }
    u.err = err;
    u.zq = zq;
}

// Applies the step alpha p; returns the relative size of the step and z.q.
Update correct(const EquationStore& s, std::vector<double>& P, PcgWork& w, double alpha) {
    const double* q = s.RHS.data();
    Update u;
    for (std::size_t k = 0; k < w.RUNS.size(); k += 2)
        correct_run(w.RUNS[k], w.RUNS[k + 1], alpha, q, w.p.data(), w.DIAG.data(), P.data(),
                    w.r.data(), w.z.data(), u);
    return u;
}

// A search direction of zeros at every free node: the residual it came from
// is zero, the iterate already solves the system, and no step can change it.
bool null_direction(const PcgWork& w) {
    for (int i : w.FREEL)
        if (w.p[i] != 0.0) return false;
    return true;
}

void direction_run(int first, int last, double beta, const double* __restrict z,
                   double* __restrict p) {
    for (int i = first; i <= last; ++i) p[i] = z[i] + beta * p[i];
}

void new_direction(PcgWork& w, double beta) {
    for (std::size_t k = 0; k < w.RUNS.size(); k += 2)
        direction_run(w.RUNS[k], w.RUNS[k + 1], beta, w.z.data(), w.p.data());
}

} // namespace

long long solve_pcg(EquationStore& s, const std::vector<int>& KODE, std::vector<double>& P,
                    double PCGTOL, long long limit, rec::OutChannel& u20, rec::OutChannel& u8,
                    PcgWork& work) {
    const auto rows = static_cast<std::size_t>(std::max(s.NUMNP, 0)) + 1;
    if (!holds_rows(s) || s.IS.size() < rows + 1 || KODE.size() < rows || P.size() < rows ||
        s.RHS.size() < rows || s.ISP.size() < static_cast<std::size_t>(s.NWK) + 1 ||
        s.AMAT.size() < static_cast<std::size_t>(s.NWK) + 1)
        throw std::invalid_argument("PCG solve: store or vectors not sized for the mesh");
    size_work(work, s.NUMNP);
    start(s, KODE, P, work);
    find_runs(work);
    if (work.FREEL.empty()) {
        write_solver_success(1, 0.0, u20, u8);
        return 1;
    }
    for (long long it = 1;; ++it) {
        const Products x = multiply(s, work);
        if (x.pq == 0.0 && null_direction(work)) {
            // Settled: the step would be 0/0; report it as a converged solve.
            write_solver_progress(it, 0.0, u20);
            write_solver_success(it, 0.0, u20, u8);
            return it;
        }
        const double alpha = x.rp / x.pq;
        const Update u = correct(s, P, work, alpha);
        const double epsx = std::sqrt(u.err);
        write_solver_progress(it, epsx, u20);
        if (epsx <= PCGTOL) {
            write_solver_success(it, epsx, u20, u8);
            return it;
        }
        if (it >= limit) stop_solver_failure(limit, u20);
        new_direction(work, -u.zq / x.pq);
    }
}

} // namespace seep
