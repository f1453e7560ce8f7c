/*
 * Anderson-accelerated Picard update over the free nodes, where a node is free when KODE < 1 and
 * arrays are indexed from 1. Per step the caller calls anderson_reset; per pass it calls
 * anderson_begin before the solve, then anderson_change or anderson_update after it.
 * anderson_update gathers the free heads g and changes f = g - start, stores the difference from
 * the previous pass in a window of at most depth columns, and replaces P by g minus a
 * least-squares combination of the stored head differences. A change of the free set or a growing
 * change drops the history and leaves the solved heads as they are.
 */
#include "solver/control/anderson.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace seep {
namespace {

// Drops only the differences; g_last and f_last stay, so the next pass can form a new difference
// from them.
void forget_history(AndersonState& a) {
    a.dg.clear();
    a.df.clear();
}

double largest(const std::vector<double>& v) {
    double m = 0.0;
    // Gives 0 for an empty vector.
    for (double x : v) m = std::max(m, std::fabs(x));
    return m;
}

// The free nodes' heads and changes, in node order.
void gather(const AndersonState& a, const std::vector<double>& P, std::vector<double>& g,
            std::vector<double>& f) {
    g.clear();
    f.clear();
    // Index 0 is skipped. The free nodes are taken in node order, the same order anderson_update
    // uses to write them back.
    for (std::size_t i = 1; i < a.KODE.size(); ++i) {
        if (a.KODE[i] >= 1) continue;
        g.push_back(P[i]);
        f.push_back(P[i] - a.start[i]);
    }
}

void remember(AndersonState& a, const std::vector<double>& g, const std::vector<double>& f) {
    // A difference is formed only when a previous pass exists, has the same number of free nodes,
    // and depth is positive. With depth 3, a fourth difference evicts the oldest.
    if (a.last_size >= 0.0 && a.g_last.size() == g.size() && a.depth > 0) {
        std::vector<double> dg(g.size()), df(f.size());
        for (std::size_t k = 0; k < g.size(); ++k) {
            dg[k] = g[k] - a.g_last[k];
            df[k] = f[k] - a.f_last[k];
        }
        a.dg.push_back(std::move(dg));
        a.df.push_back(std::move(df));
        if (static_cast<int>(a.df.size()) > a.depth) {
            a.dg.erase(a.dg.begin());
            a.df.erase(a.df.begin());
        }
    }
    a.g_last = g;
    a.f_last = f;
    a.last_size = largest(f);
}

// Coefficients gamma minimizing |f - DF gamma| by modified Gram-Schmidt on
// the columns of DF; a column that is (nearly) a combination of the earlier
// ones gets no weight.
std::vector<double> least_squares(const std::vector<std::vector<double>>& df,
                                  const std::vector<double>& f) {
    // Modified Gram-Schmidt: each column has its projections onto the earlier kept columns
    // removed. It is kept only if what remains exceeds 1e-10 of its norm before; the negated test
    // also drops a NaN norm.
    const std::size_t m = df.size(), n = f.size();
    std::vector<std::vector<double>> q = df;
    std::vector<std::vector<double>> r(m, std::vector<double>(m, 0.0));
    std::vector<bool> kept(m, false);
    for (std::size_t j = 0; j < m; ++j) {
        const double before =
            std::sqrt(std::inner_product(q[j].begin(), q[j].end(), q[j].begin(), 0.0));
        for (std::size_t i = 0; i < j; ++i) {
            if (!kept[i]) continue;
            double d = 0.0;
            for (std::size_t k = 0; k < n; ++k) d += q[i][k] * q[j][k];
            r[i][j] = d;
            for (std::size_t k = 0; k < n; ++k) q[j][k] -= d * q[i][k];
        }
        const double norm =
            std::sqrt(std::inner_product(q[j].begin(), q[j].end(), q[j].begin(), 0.0));
        if (!(norm > 1e-10 * before) || norm == 0.0) continue;
        kept[j] = true;
        r[j][j] = norm;
        for (double& x : q[j]) x /= norm;
    }
    // qf is Q-transpose f over the kept columns; dropped columns keep a coefficient of 0.
    std::vector<double> qf(m, 0.0), gamma(m, 0.0);
    for (std::size_t j = 0; j < m; ++j)
        if (kept[j])
            for (std::size_t k = 0; k < n; ++k) qf[j] += q[j][k] * f[k];
    // Back substitution on the upper-triangular R, from the last kept column upwards.
    for (std::size_t j = m; j-- > 0;) {
        if (!kept[j]) continue;
        double s = qf[j];
        for (std::size_t i = j + 1; i < m; ++i)
            if (kept[i]) s -= r[j][i] * gamma[i];
        gamma[j] = s / r[j][j];
    }
    return gamma;
}

} // namespace

void anderson_reset(AndersonState& a) {
    forget_history(a);
    a.start.clear();
    a.KODE.clear();
    a.g_last.clear();
    a.f_last.clear();
    // A negative last_size marks that no pass has been seen yet.
    a.last_size = -1.0;
}

void anderson_begin(AndersonState& a, const std::vector<double>& P, const std::vector<int>& KODE) {
    a.start = P;
    // Differences over different free sets cannot be combined, so a new KODE drops everything but
    // the start iterate.
    if (a.KODE != KODE) {
        forget_history(a);
        a.g_last.clear();
        a.f_last.clear();
        a.last_size = -1.0;
        a.KODE = KODE;
    }
}

double anderson_change(const AndersonState& a, const std::vector<double>& P) {
    // Returns -1 when anderson_begin was not called for vectors of this size.
    if (a.start.size() != P.size() || a.KODE.size() != P.size()) return -1.0;
    double m = 0.0;
    for (std::size_t i = 1; i < P.size(); ++i)
        if (a.KODE[i] < 1) m = std::max(m, std::fabs(P[i] - a.start[i]));
    return m;
}

void anderson_update(AndersonState& a, std::vector<double>& P, const std::vector<int>& KODE) {
    // In this case P keeps the heads the solve gave.
    if (a.start.size() != P.size() || a.KODE != KODE) {
        // The prescribed set changed during the pass: start afresh from it.
        anderson_reset(a);
        ++a.plain_passes;
        return;
    }
    std::vector<double> g, f;
    gather(a, P, g, f);
    // A change larger than the last one drops the history; this pass is still remembered, so the
    // next pass can difference against it.
    const bool grew = a.last_size >= 0.0 && largest(f) > a.last_size;
    if (grew) forget_history(a);
    remember(a, g, f);
    if (grew || a.df.empty()) {
        ++a.plain_passes;
        return;
    }
    const std::vector<double> gamma = least_squares(a.df, f);
    std::size_t k = 0;
    for (std::size_t i = 1; i < KODE.size(); ++i) {
        if (KODE[i] >= 1) continue;
        // x = g - sum over j of gamma_j times dg_j; k indexes the compacted free-node vectors.
        double x = g[k];
        for (std::size_t j = 0; j < gamma.size(); ++j) x -= gamma[j] * a.dg[j][k];
        P[i] = x;
        ++k;
    }
    ++a.accelerated_passes;
}

} // namespace seep
