// Compressed rows on a 400 x 1000-node mesh of quadrilaterals (400,000 nodes):
// the two address searches, the time of one PCG iteration against one bare
// compressed-row product over the same matrix, and one whole steady solve.
#include "solver/linalg/band_store.hpp"
#include "solver/linalg/compressed_rows.hpp"
#include "solver/linalg/pcg_solver.hpp"

#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>
#include <vector>

namespace {

constexpr int kAcross = 400, kAlong = 1000;

const double kSquare[4][4] = {
    {1.0, -0.5, 0.0, -0.5}, {-0.5, 1.0, -0.5, 0.0}, {0.0, -0.5, 1.0, -0.5}, {-0.5, 0.0, -0.5, 1.0}};

seep::Mesh grid() {
    seep::Mesh m;
    m.NUMNP = kAcross * kAlong;
    m.NUMEL = (kAcross - 1) * (kAlong - 1);
    m.X.assign(m.NUMNP + 1, 0.0);
    m.Y.assign(m.NUMNP + 1, 0.0);
    m.KX.assign(1, {0, 0, 0, 0, 0});
    for (int c = 0; c + 1 < kAlong; ++c)
        for (int r = 1; r < kAcross; ++r) {
            const int n = c * kAcross + r;
            m.KX.push_back({n, n + kAcross, n + kAcross + 1, n + 1, 1});
        }
    m.MBAND = kAcross + 2;
    return m;
}

std::string database_name() {
    return (std::filesystem::temp_directory_path() / "seepline_bench_fort.55").string();
}

void search(seep::EquationStore& s, const seep::Mesh& m) {
    seep::AddressDatabase db(database_name());
    auto con = rec::sink_out(6);
    seep::count_rows(s, m, 0, db, con);
    seep::fill_columns(s, m, 0, db, con);
}

// A confined steady system: the first column held, an inflow along the last.
struct System {
    seep::Mesh m;
    seep::EquationStore s;
    std::vector<int> KODE;
    std::vector<double> P;
};

System steady_system() {
    System sy;
    sy.m = grid();
    search(sy.s, sy.m);
    for (int e = 1; e <= sy.m.NUMEL; ++e) {
        const auto& k = sy.m.KX[e];
        seep::add_element(sy.s, {k[0], k[1], k[2], k[3]}, kSquare, 4);
    }
    const int N = sy.m.NUMNP;
    sy.KODE.assign(N + 1, 0);
    sy.P.assign(N + 1, 0.0);
    for (int r = 1; r <= kAcross; ++r) {
        sy.KODE[r] = 1;
        sy.P[r] = 10.0;
    }
    for (int i = N - kAcross + 1; i <= N; ++i) sy.s.RHS[i] = 0.01;
    return sy;
}

void BM_AddressSearch(benchmark::State& state) {
    const seep::Mesh m = grid();
    for (auto _ : state) {
        seep::EquationStore s;
        search(s, m);
        benchmark::DoNotOptimize(s.ISP.data());
        state.counters["NWK"] = static_cast<double>(s.NWK);
    }
}
BENCHMARK(BM_AddressSearch)->Unit(benchmark::kMillisecond)->Iterations(3);

// q = A p over every row: the least a PCG iteration has to do.
void bare_product(const seep::EquationStore& s, const std::vector<double>& p,
                  std::vector<double>& q) {
    const double* __restrict A = s.AMAT.data();
    const int* __restrict IS = s.IS.data();
    const int* __restrict ISP = s.ISP.data();
    for (int i = 1; i <= s.NUMNP; ++i) {
        double qi = 0.0;
        for (int k = IS[i]; k < IS[i + 1]; ++k) qi += A[k] * p[ISP[k]];
        q[i] = qi;
    }
}

// A fixed number of iterations (the tolerance is never met), then the same
// number of bare products over the same matrix, both in process CPU time so
// that other work on a shared machine does not skew the ratio.
void BM_PcgIteration(benchmark::State& state) {
    const System base = steady_system();
    System work = base;
    const long long its = state.range(0);
    seep::PcgWork pw;
    double iter_seconds = 0.0, product_seconds = 0.0;
    std::vector<double> p(base.m.NUMNP + 1, 1.0), q(base.m.NUMNP + 1, 0.0);
    for (auto _ : state) {
        work.s.AMAT = base.s.AMAT;
        work.s.RHS = base.s.RHS;
        work.P = base.P;
        const std::clock_t t0 = std::clock();
        seep::solve_pcg(work.s, {work.KODE, work.P, -1.0, its}, pw);
        const std::clock_t t1 = std::clock();
        for (long long k = 0; k < its; ++k) {
            bare_product(base.s, p, q);
            benchmark::ClobberMemory();
        }
        const std::clock_t t2 = std::clock();
        iter_seconds += static_cast<double>(t1 - t0) / CLOCKS_PER_SEC;
        product_seconds += static_cast<double>(t2 - t1) / CLOCKS_PER_SEC;
        benchmark::DoNotOptimize(q.data());
    }
    const double n = static_cast<double>(state.iterations()) * static_cast<double>(its);
    state.counters["ms_per_iteration"] = 1e3 * iter_seconds / n;
    state.counters["ms_per_product"] = 1e3 * product_seconds / n;
    state.counters["ratio"] = iter_seconds / product_seconds;
}
BENCHMARK(BM_PcgIteration)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_PcgSteadySolve(benchmark::State& state) {
    const System base = steady_system();
    System work = base;
    seep::PcgWork pw;
    long long its = 0;
    for (auto _ : state) {
        work.s.AMAT = base.s.AMAT;
        work.s.RHS = base.s.RHS;
        work.P = base.P;
        its = seep::solve_pcg(work.s, {work.KODE, work.P, 1e-8, 5LL * base.m.NUMNP}, pw).iterations;
    }
    state.counters["PCG_iterations"] = static_cast<double>(its);
}
BENCHMARK(BM_PcgSteadySolve)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
