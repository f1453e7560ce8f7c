#include "solver/linalg/solvable.hpp"

#include <boost/pending/disjoint_sets.hpp>
#include <boost/property_map/property_map.hpp>

#include <algorithm>
#include <cmath>

namespace seep {
namespace {

// A row sum below this share of the row's magnitude is rounding of the
// conductances (about 1e-15 of it), not storage. Real storage terms reach
// 1e-9 of the conductances at the most extreme time steps.
constexpr double kStorageShare = 1e-12;

// Marks of a node, and of a part through the node that represents it.
constexpr unsigned char kReachesHead = 1, kPartHeld = 2;

double diagonal(const EquationStore& s, int i) {
    return holds_rows(s) ? s.AMAT[s.IS[i]] : s.AMAT[band_word(s, i, 0)];
}

// Calls f(i, j, a) once for each stored coupling a between nodes i < j.
template <class F> void for_each_coupling(const EquationStore& s, F f) {
    if (holds_rows(s)) {
        for (int i = 1; i <= s.NUMNP; ++i)
            for (int k = s.IS[i] + 1; k < s.IS[i + 1]; ++k)
                if (s.ISP[k] > i) f(i, s.ISP[k], s.AMAT[k]);
        return;
    }
    for (int i = 1; i <= s.NUMNP; ++i) {
        const int last = std::min(s.MBAND - 1, s.NUMNP - i);
        for (int k = 1; k <= last; ++k) f(i, i + k, s.AMAT[band_word(s, i, k)]);
    }
}

} // namespace

void require_solvable(const EquationStore& s, const std::vector<int>& KODE, SolvableWork& w) {
    const int N = s.NUMNP;
    const auto n = static_cast<std::size_t>(std::max(N, 0)) + 1;
    w.parent.resize(n);
    w.rank.resize(n);
    w.sum.assign(n, 0.0);
    w.size.assign(n, 0.0);
    w.marks.assign(n, 0);
    boost::disjoint_sets<int*, int*> parts(w.rank.data(), w.parent.data());
    const auto free = [&KODE](int i) { return KODE[i] < 1; };
    for (int i = 1; i <= N; ++i) {
        if (!free(i)) continue;
        const double d = diagonal(s, i);
        if (!(d > 0.0) || !std::isfinite(d)) throw SingularSystem{i, SingularCause::Coefficient};
        w.sum[i] = w.size[i] = d;
        parts.make_set(i);
    }
    for_each_coupling(s, [&](int i, int j, double a) {
        if (!free(i) && !free(j)) return;
        if (!std::isfinite(a)) throw SingularSystem{free(i) ? i : j, SingularCause::Coefficient};
        if (a == 0.0) return;
        for (int node : {i, j}) {
            if (!free(node)) continue;
            w.sum[node] += a;
            w.size[node] += std::fabs(a);
        }
        if (!free(i) || !free(j))
            w.marks[free(i) ? i : j] |= kReachesHead;
        else
            parts.union_set(i, j);
    });
    for (int i = 1; i <= N; ++i)
        if (free(i) &&
            ((w.marks[i] & kReachesHead) || std::fabs(w.sum[i]) > kStorageShare * w.size[i]))
            w.marks[parts.find_set(i)] |= kPartHeld;
    for (int i = 1; i <= N; ++i)
        if (free(i) && !(w.marks[parts.find_set(i)] & kPartHeld))
            throw SingularSystem{i, SingularCause::Isolated};
}

} // namespace seep
