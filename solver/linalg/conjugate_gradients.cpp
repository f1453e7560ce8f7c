#include "solver/linalg/conjugate_gradients.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace seep {

namespace {

// Coefficients this small in a free row are taken as exact zeros.
constexpr double kClean = 1e-28;
// A start value whose square is at most this counts its correction absolutely.
constexpr double kTinySquare = 9.999999999999999e-57;

void size_work(CgWork& w, int NUMNP) {
    const auto n = static_cast<std::size_t>(NUMNP) + 1;
    w.r.assign(n, 0.0);
    w.p.assign(n, 0.0);
    w.z.assign(n, 0.0);
    w.DIAG.resize(n);
    w.FREEL.clear();
    w.FREEL.reserve(n);
    w.RUNS.clear();
}

void find_runs(CgWork& w) {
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

// Free list, cleaned free rows and start residual.
void start(EquationStore& s, const std::vector<int>& KODE, const std::vector<double>& P,
           CgWork& w) {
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
        // Without a positive diagonal the preconditioned iteration divides
        // by zero or searches along an unbounded direction.
        if (!(d > 0.0) || !std::isfinite(d)) throw SingularSystem{i, SingularCause::Coefficient};
        double sum = d * P[i];
        for (int k = IS[i] + 1; k < IS[i + 1]; ++k) {
            if (std::fabs(A[k]) <= kClean) A[k] = 0.0;
            sum += A[k] * P[ISP[k]];
        }
        w.r[i] = s.RHS[i] - sum;
        w.DIAG[i] = d;
    }
    find_runs(w);
}

// The right-hand side of the free rows with the prescribed heads moved over.
void free_rhs(const EquationStore& s, const std::vector<int>& KODE, const std::vector<double>& P,
              CgWork& w) {
    w.b.assign(w.r.size(), 0.0);
    for (int i : w.FREEL) {
        double b = s.RHS[i];
        for (int k = s.IS[i] + 1; k < s.IS[i + 1]; ++k)
            if (KODE[s.ISP[k]] >= 1) b -= s.AMAT[k] * P[s.ISP[k]];
        w.b[i] = b;
    }
}

double r_dot_z(const CgWork& w) {
    double rz = 0.0;
    for (int i : w.FREEL) rz += w.r[i] * w.z[i];
    return rz;
}

// b'M^-1 b, the square of the residual test's yardstick; the preconditioner
// reads r, so b takes its place for the one application.
double rhs_size(CgWork& w, Preconditioner& m) {
    std::swap(w.r, w.b);
    m.apply(w);
    std::swap(w.r, w.b);
    double bz = 0.0;
    for (int i : w.FREEL) bz += w.b[i] * w.z[i];
    return bz;
}

struct Products {
    double rp = 0.0, pq = 0.0;
};

// q = A p over the free rows (p is zero at prescribed nodes), kept in RHS.
Products multiply(EquationStore& s, CgWork& w) {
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

// Applies the step alpha p over one run of consecutive free nodes and adds
// the squared relative sizes of its corrections to `err`, in node order.
void step_run(int first, int last, double alpha, const double* __restrict q,
              const double* __restrict p, double* __restrict x, double* __restrict r, double& err) {
    double e = err;
    for (int i = first; i <= last; ++i) {
        const double x0 = x[i];
        const double delta = alpha * p[i];
        x[i] = x0 + delta;
        const double sq = x0 * x0;
        const double den = sq <= kTinySquare ? 1.0 : sq;
        e += delta * delta / den;
        r[i] = r[i] - alpha * q[i];
    }
    err = e;
}

// Applies the step alpha p; returns the squared relative size of the step.
double step(const EquationStore& s, std::vector<double>& P, CgWork& w, double alpha) {
    double err = 0.0;
    for (std::size_t k = 0; k < w.RUNS.size(); k += 2)
        step_run(w.RUNS[k], w.RUNS[k + 1], alpha, s.RHS.data(), w.p.data(), P.data(), w.r.data(),
                 err);
    return err;
}

double z_dot_q(const EquationStore& s, const CgWork& w) {
    const double* __restrict z = w.z.data();
    const double* __restrict q = s.RHS.data();
    double zq = 0.0;
    for (int i : w.FREEL) zq += z[i] * q[i];
    return zq;
}

// A search direction of zeros at every free node: the residual it came from
// is zero, the iterate already solves the system, and no step can change it.
bool null_direction(const CgWork& w) {
    for (int i : w.FREEL)
        if (w.p[i] != 0.0) return false;
    return true;
}

void direction_run(int first, int last, double beta, const double* __restrict z,
                   double* __restrict p) {
    for (int i = first; i <= last; ++i) p[i] = z[i] + beta * p[i];
}

void new_direction(CgWork& w, double beta) {
    for (std::size_t k = 0; k < w.RUNS.size(); k += 2)
        direction_run(w.RUNS[k], w.RUNS[k + 1], beta, w.z.data(), w.p.data());
}

void restart_direction(CgWork& w) {
    for (int i : w.FREEL) w.p[i] = w.z[i];
}

// The free node where a vector fails: its first entry that is not finite,
// else its largest entry in magnitude (the lowest node among equals).
int failing_node(const CgWork& w, const std::vector<double>& v) {
    int node = w.FREEL.front();
    double biggest = -1.0;
    for (int i : w.FREEL) {
        if (!std::isfinite(v[i])) return i;
        if (std::fabs(v[i]) > biggest) {
            biggest = std::fabs(v[i]);
            node = i;
        }
    }
    return node;
}

SolveOutcome ended(bool converged, long long it, double epsx) {
    return {true, converged, it, epsx};
}

} // namespace

void check_rows_call(const EquationStore& s, const SolveCall& call) {
    const auto rows = static_cast<std::size_t>(std::max(s.NUMNP, 0)) + 1;
    if (!holds_rows(s) || s.IS.size() < rows + 1 || call.KODE.size() < rows ||
        call.P.size() < rows || s.RHS.size() < rows ||
        s.ISP.size() < static_cast<std::size_t>(s.NWK) + 1 ||
        s.AMAT.size() < static_cast<std::size_t>(s.NWK) + 1)
        throw std::invalid_argument("iterative solve: store or vectors not sized for the mesh");
}

SolveOutcome conjugate_gradients(EquationStore& s, const SolveCall& call, CgWork& work,
                                 Preconditioner& m, StopTest test) {
    size_work(work, s.NUMNP);
    start(s, call.KODE, call.P, work);
    if (work.FREEL.empty()) return ended(true, 1, 0.0);
    const bool residual = test == StopTest::Residual;
    double whole = 0.0; // b'M^-1 b, when the call asks for the test against it
    if (residual && call.rhs_tolerance > 0.0) {
        free_rhs(s, call.KODE, call.P, work);
        whole = rhs_size(work, m);
    }
    m.apply(work);
    const double first = residual ? std::fabs(r_dot_z(work)) : 0.0;
    restart_direction(work);
    for (long long it = 1;; ++it) {
        const Products x = multiply(s, work);
        if (x.pq == 0.0 && null_direction(work)) {
            // Settled: the step would be 0/0; report it as a converged solve.
            if (call.progress) call.progress(it, 0.0);
            return ended(true, it, 0.0);
        }
        // A direction with p'Ap <= 0 shows a matrix that is not positive
        // definite; no step along it can be trusted.
        if (!(x.pq > 0.0) || !std::isfinite(x.pq) || !std::isfinite(x.rp))
            throw SingularSystem{failing_node(work, work.p)};
        const double epsx = std::sqrt(step(s, call.P, work, x.rp / x.pq));
        // A residual grown without bound ends in heads that are not finite.
        if (!std::isfinite(epsx)) throw SingularSystem{failing_node(work, call.P)};
        double measure = epsx;
        bool whole_enough = false;
        if (residual) {
            // A zero first residual has ended the solve before any step.
            m.apply(work);
            const double rz = std::fabs(r_dot_z(work));
            measure = std::sqrt(rz / first);
            whole_enough = whole > 0.0 && std::sqrt(rz / whole) <= call.rhs_tolerance;
        }
        if (call.progress) call.progress(it, measure);
        if (measure <= call.PCGTOL || whole_enough) return ended(true, it, measure);
        if (it >= call.limit) return ended(false, call.limit, measure);
        const bool renewed = m.renew(it);
        if (!residual || renewed) m.apply(work);
        if (renewed)
            restart_direction(work);
        else
            new_direction(work, -z_dot_q(s, work) / x.pq);
    }
}

} // namespace seep
