#include "solver/linalg/direct_solver.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace seep {

namespace {

// Off-diagonal coefficients whose square is at most this are left out of the
// elimination (their magnitude is 1e-60 or less).
constexpr double kSkip = 1e-120;

double* row_of(EquationStore& s, int i) {
    return s.AMAT.data() + band_word(s, i, 0);
}

// Row-and-column reduction of every prescribed node, in node order. Earlier
// prescribed rows already have their entries zeroed, so they pass nothing on.
void impose_heads(EquationStore& s, const std::vector<int>& KODE, const std::vector<double>& P) {
    const int N = s.NUMNP, MB = s.MBAND;
    double* RHS = s.RHS.data();
    for (int i = 1; i <= N; ++i) {
        if (KODE[i] <= 0) continue;
        double* ri = row_of(s, i);
        for (int k = 1; k < MB; ++k) {
            if (i + k <= N) RHS[i + k] -= P[i] * ri[k];
            if (i - k >= 1) {
                double* rl = row_of(s, i - k);
                RHS[i - k] -= P[i] * rl[k];
                rl[k] = 0.0;
            }
            ri[k] = 0.0;
        }
        ri[0] = 1.0;
        RHS[i] = P[i];
    }
}

// Row t loses m times row i from the column of t onwards. The two spans are
// distinct rows of the store, so they never overlap.
inline void reduce_row(double* __restrict rt, const double* __restrict ri, double m, int len) {
    for (int k = 0; k < len; ++k) rt[k] -= ri[k] * m;
}

// Words of a target row beyond the last node only ever meet words beyond the
// last node, so the row updates stop at the last node: in the final MBAND rows
// the loops are shorter, elsewhere they run over the full band.
void eliminate(EquationStore& s) {
    const int N = s.NUMNP, MB = s.MBAND;
    double* RHS = s.RHS.data();
    for (int i = 1; i <= N; ++i) {
        double* ri = row_of(s, i);
        const double piv = ri[0];
        // A positive definite system has only positive pivots.
        if (!(piv > 0.0) || !std::isfinite(piv)) throw SingularSystem{i};
        const int jmax = std::min(MB - 1, N - i);
        const bool full = i <= N - MB + 1;
        for (int j = 1; j <= jmax; ++j) {
            const double c = ri[j];
            if (c * c <= kSkip) continue;
            const double m = c / piv;
            const int t = i + j;
            const int len = full ? MB - j : std::min(MB - j, N - t + 1);
            reduce_row(row_of(s, t), ri + j, m, len);
            ri[j] = m;
            RHS[t] -= RHS[i] * m;
        }
        RHS[i] = RHS[i] / piv;
    }
}

void back_substitute(EquationStore& s) {
    const int N = s.NUMNP, MB = s.MBAND;
    double* RHS = s.RHS.data();
    for (int i = N - 1; i >= 1; --i) {
        const double* ri = row_of(s, i);
        const int jmax = std::min(MB - 1, N - i);
        double r = RHS[i];
        for (int j = 1; j <= jmax; ++j) r -= ri[j] * RHS[i + j];
        RHS[i] = r;
    }
}

} // namespace

void solve_band(EquationStore& s, const std::vector<int>& KODE, std::vector<double>& P) {
    const auto rows = static_cast<std::size_t>(s.NUMNP) + 1;
    if (holds_rows(s) || s.MBAND < 1 || KODE.size() < rows || P.size() < rows ||
        s.RHS.size() < rows || s.AMAT.size() < static_cast<std::size_t>(s.NWK) + 1 ||
        s.NWK < static_cast<long long>(s.NUMNP) * s.MBAND)
        throw std::invalid_argument("band solve: store or vectors not sized for the mesh");
    impose_heads(s, KODE, P);
    eliminate(s);
    back_substitute(s);
    // A pivot that is merely tiny can still blow the heads up; P is left
    // untouched then.
    for (int i = 1; i <= s.NUMNP; ++i)
        if (!std::isfinite(s.RHS[i])) throw SingularSystem{i};
    std::copy(s.RHS.begin() + 1, s.RHS.begin() + s.NUMNP + 1, P.begin() + 1);
}

} // namespace seep
