/*
 * Turns the compressed rows of an EquationStore into a 0-based row-start/column/source pattern,
 * then fills its values and right-hand side with the prescribed nodes split off. build_pattern
 * must run before fill_values, which writes through the pattern's start, col, src and prescribed.
 * pattern_matches lets a caller reuse a pattern while the store's IS and ISP are unchanged.
 */
#include "solver/linalg/spd_form.hpp"

#include <algorithm>

namespace seep {

bool pattern_matches(const SpdPattern& p, const EquationStore& s) {
    return p.n == s.NUMNP && p.IS == s.IS && p.ISP == s.ISP;
}

void build_pattern(SpdPattern& p, const EquationStore& s, bool lower) {
    const int n = s.NUMNP;
    p.n = n;
    p.lower = lower;
    p.IS = s.IS;
    p.ISP = s.ISP;
    p.start.assign(static_cast<std::size_t>(n) + 1, 0);
    p.col.clear();
    p.src.clear();
    p.col.reserve(static_cast<std::size_t>(s.NWK));
    p.src.reserve(static_cast<std::size_t>(s.NWK));
    std::vector<int> order;
    // The store is 1-based: row i holds positions IS[i] to IS[i+1]-1. With lower set, only
    // positions whose column ISP[k] is at most i are kept.
    for (int i = 1; i <= n; ++i) {
        order.clear();
        for (int k = s.IS[i]; k < s.IS[i + 1]; ++k)
            if (!lower || s.ISP[k] <= i) order.push_back(k);
        // Sorting the positions by column gives the increasing column order. src keeps each
        // entry's store position, so fill_values can read AMAT without searching.
        std::sort(order.begin(), order.end(), [&s](int a, int b) { return s.ISP[a] < s.ISP[b]; });
        for (int k : order) {
            p.col.push_back(s.ISP[k] - 1);
            p.src.push_back(k);
        }
        p.start[static_cast<std::size_t>(i)] = static_cast<int>(p.col.size());
    }
    p.prescribed.assign(static_cast<std::size_t>(n), 0);
}

void fill_values(SpdPattern& p, const EquationStore& s, const std::vector<int>& KODE,
                 double* values) {
    // prescribed is rebuilt on every fill because KODE may change while the pattern stays.
    for (int i = 0; i < p.n; ++i) p.prescribed[i] = KODE[i + 1] > 0 ? 1 : 0;
    const double* A = s.AMAT.data();
    for (int i = 0; i < p.n; ++i) {
        const bool fixed_row = p.prescribed[i] != 0;
        for (int k = p.start[i]; k < p.start[i + 1]; ++k) {
            const int j = p.col[k];
            // An entry in a prescribed row or column gets the identity's value. With node 3
            // prescribed, entry (3,3) is 1, and (3,j) and (j,3) are 0 for every other j.
            if (fixed_row || p.prescribed[j] != 0)
                values[k] = i == j ? 1.0 : 0.0;
            else
                values[k] = A[p.src[k]];
        }
    }
}

void fill_rhs(const EquationStore& s, const std::vector<int>& KODE, const std::vector<double>& P,
              double* rhs) {
    for (int i = 1; i <= s.NUMNP; ++i) {
        if (KODE[i] > 0) {
            rhs[i - 1] = P[i];
            continue;
        }
        double b = s.RHS[i];
        // A free row subtracts each coupling with a prescribed head. A coupling of 2.0 to a node
        // held at 5.0 lowers that row's right-hand side by 10.0.
        for (int k = s.IS[i] + 1; k < s.IS[i + 1]; ++k)
            if (KODE[s.ISP[k]] > 0) b -= s.AMAT[k] * P[s.ISP[k]];
        rhs[i - 1] = b;
    }
}

} // namespace seep
