// Band elimination on a 200 x 500-node strip of quadrilaterals numbered across
// the short side (MBAND = 202): the hot loop of a direct run.
#include "solver/linalg/band_store.hpp"
#include "solver/linalg/direct_solver.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int kAcross = 200, kAlong = 500;

// Unit squares of two linear triangles, with a lumped capacity term as a
// transient step adds it.
const double kSquare[4][4] = {{1.25, -0.5, 0.0, -0.5},
                              {-0.5, 1.25, -0.5, 0.0},
                              {0.0, -0.5, 1.25, -0.5},
                              {-0.5, 0.0, -0.5, 1.25}};

struct Strip {
    seep::EquationStore s;
    std::vector<int> KODE;
    std::vector<double> P;
};

Strip build_strip() {
    Strip st;
    const int N = kAcross * kAlong;
    seep::setup_band(st.s, N, kAcross + 2);
    for (int c = 0; c + 1 < kAlong; ++c)
        for (int r = 1; r < kAcross; ++r) {
            const int n = c * kAcross + r;
            seep::add_element(st.s, {n, n + kAcross, n + kAcross + 1, n + 1}, kSquare, 4);
        }
    st.KODE.assign(N + 1, 0);
    st.P.assign(N + 1, 0.0);
    for (int r = 1; r <= kAcross; ++r) {
        st.KODE[r] = 1;
        st.P[r] = 10.0;
    }
    for (int i = N - kAcross + 1; i <= N; ++i) st.s.RHS[i] = 0.01;
    return st;
}

// Two flops per inner-loop word, counted over the full band: the band fills
// in behind the first column of nodes, so hardly a coefficient is skipped.
double elimination_flops(long long N, long long MB) {
    double words = 0.0;
    for (long long i = 1; i <= N; ++i)
        for (long long j = 1; j <= std::min(MB - 1, N - i); ++j)
            words += static_cast<double>(std::min(MB - j, N - (i + j) + 1));
    return 2.0 * words;
}

void BM_BandSolve(benchmark::State& state) {
    const Strip base = build_strip();
    Strip work = base;
    for (auto _ : state) {
        state.PauseTiming();
        std::copy(base.s.AMAT.begin(), base.s.AMAT.end(), work.s.AMAT.begin());
        std::copy(base.s.RHS.begin(), base.s.RHS.end(), work.s.RHS.begin());
        work.P = base.P;
        state.ResumeTiming();
        seep::solve_band(work.s, work.KODE, work.P);
        benchmark::DoNotOptimize(work.P.data());
    }
    state.counters["MBAND"] = base.s.MBAND;
    state.counters["FLOP"] = benchmark::Counter(elimination_flops(base.s.NUMNP, base.s.MBAND),
                                                benchmark::Counter::kIsIterationInvariantRate,
                                                benchmark::Counter::kIs1000);
}

BENCHMARK(BM_BandSolve)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
