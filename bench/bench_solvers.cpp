// The four solvers side by side.
//  - One steady solve of a quadrilateral grid (400 x 1000 nodes by default,
//    numbered across the short side) with each solver through its table entry.
//  - CHOLMOD's own factorization and solve of the same matrix built directly
//    from the grid, next to the Cholesky entry's solve, so that the cost of
//    the wrapper (copying the store, the right-hand side) shows.
//  - A whole ten-step transient run of the program on the recharge example's
//    vertical section refined (1201 x 201 nodes by default, about 240,000,
//    numbered across the short side), one run per solver; the fourth
//    argument 1 makes it confined (one pass a step), 2 confined and
//    saturated (no tables: the same matrix at every step).
// Grid sizes are arguments so that a shorter run can be made on a busy
// machine: e.g. --benchmark_filter='Transient/2/601/101'.
#include "solver/linalg/band_store.hpp"
#include "solver/linalg/compressed_rows.hpp"
#include "solver/linalg/solver_table.hpp"

#include <benchmark/benchmark.h>
#include <cholmod.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

const double kSquare[4][4] = {
    {1.0, -0.5, 0.0, -0.5}, {-0.5, 1.0, -0.5, 0.0}, {0.0, -0.5, 1.0, -0.5}, {-0.5, 0.0, -0.5, 1.0}};

seep::Mesh grid(int across, int along) {
    seep::Mesh m;
    m.NUMNP = across * along;
    m.NUMEL = (across - 1) * (along - 1);
    m.X.assign(m.NUMNP + 1, 0.0);
    m.Y.assign(m.NUMNP + 1, 0.0);
    m.KX.assign(1, {0, 0, 0, 0, 0});
    for (int c = 0; c + 1 < along; ++c)
        for (int r = 1; r < across; ++r) {
            const int n = c * across + r;
            m.KX.push_back({n, n + across, n + across + 1, n + 1, 1});
        }
    m.MBAND = across + 2;
    return m;
}

// A confined steady system: the first column held, an inflow along the last.
struct System {
    seep::Mesh m;
    seep::EquationStore s;
    std::vector<int> KODE;
    std::vector<double> P;
};

System steady_system(const seep::SolverEntry& e, int across, int along) {
    System sy;
    sy.m = grid(across, along);
    if (e.store == seep::StoreKind::Band) {
        seep::setup_band(sy.s, sy.m.NUMNP, sy.m.MBAND);
    } else {
        seep::AddressDatabase db(
            (fs::temp_directory_path() / "seepline_bench_solvers.55").string());
        auto con = rec::sink_out(6);
        seep::count_rows(sy.s, sy.m, 0, db, con);
        seep::fill_columns(sy.s, sy.m, 0, db, con);
    }
    for (int el = 1; el <= sy.m.NUMEL; ++el) {
        const auto& k = sy.m.KX[el];
        seep::add_element(sy.s, {k[0], k[1], k[2], k[3]}, kSquare, 4);
    }
    const int N = sy.m.NUMNP;
    sy.KODE.assign(N + 1, 0);
    sy.P.assign(N + 1, 0.0);
    for (int r = 1; r <= across; ++r) {
        sy.KODE[r] = 1;
        sy.P[r] = 10.0;
    }
    for (int i = N - across + 1; i <= N; ++i) sy.s.RHS[i] = 0.01;
    return sy;
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// One steady solve per iteration, on a fresh copy of the assembled system
// and with nothing kept from an earlier solve (ordering, analysis and
// hierarchy included). A first solve, untimed, starts the message-passing
// layer, which a run does once.
void BM_SteadySolve(benchmark::State& state) {
    const seep::SolverEntry& e = seep::solver_entry(static_cast<int>(state.range(0)));
    const System base =
        steady_system(e, static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
    System work = base;
    const long long limit = 5LL * base.m.NUMNP;
    if (e.NSOLV == 3) {
        seep::SolverWork first;
        e.solve(work.s, {work.KODE, work.P, 1e-8, limit}, first);
    }
    for (auto _ : state) {
        state.PauseTiming();
        work.s.AMAT = base.s.AMAT;
        work.s.RHS = base.s.RHS;
        work.P = base.P;
        seep::SolverWork sw;
        state.ResumeTiming();
        e.solve(work.s, {work.KODE, work.P, 1e-8, limit}, sw);
        benchmark::DoNotOptimize(work.P.data());
    }
    state.SetLabel(e.name);
    state.counters["nodes"] = base.m.NUMNP;
    state.counters["head_far_corner"] = work.P[base.m.NUMNP];
}
BENCHMARK(BM_SteadySolve)
    ->ArgNames({"nsolv", "across", "along"})
    ->ArgsProduct({{0, 1, 2, 3}, {100}, {250}})
    ->ArgsProduct({{0, 1, 2, 3}, {400}, {1000}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// The same matrix handed to CHOLMOD directly: upper triangle from the element
// matrices as triplets, held rows and columns made the identity's; analysis
// once, then factorization and solve timed apart.
void BM_CholmodOwn(benchmark::State& state) {
    const int across = static_cast<int>(state.range(0)), along = static_cast<int>(state.range(1));
    const seep::Mesh m = grid(across, along);
    const int N = m.NUMNP;
    std::vector<char> held(N + 1, 0);
    for (int r = 1; r <= across; ++r) held[r] = 1;
    cholmod_common c;
    cholmod_start(&c);
    c.final_ll = 1;
    cholmod_triplet* T = cholmod_allocate_triplet(N, N, 10LL * m.NUMEL + N, 1, CHOLMOD_REAL, &c);
    auto* Ti = static_cast<int*>(T->i);
    auto* Tj = static_cast<int*>(T->j);
    auto* Tx = static_cast<double*>(T->x);
    auto put = [&](int i, int j, double v) {
        Ti[T->nnz] = i - 1;
        Tj[T->nnz] = j - 1;
        Tx[T->nnz] = v;
        ++T->nnz;
    };
    cholmod_dense* b = cholmod_zeros(N, 1, CHOLMOD_REAL, &c);
    auto* bx = static_cast<double*>(b->x);
    for (int i = N - across; i < N; ++i) bx[i] = 0.01;
    for (int el = 1; el <= m.NUMEL; ++el) {
        const auto& k = m.KX[el];
        for (int a = 0; a < 4; ++a)
            for (int b2 = 0; b2 < 4; ++b2) {
                if (kSquare[a][b2] == 0.0 || held[k[a]]) continue;
                if (held[k[b2]])
                    bx[k[a] - 1] -= kSquare[a][b2] * 10.0; // the held head moves right
                else if (k[a] <= k[b2])
                    put(k[a], k[b2], kSquare[a][b2]);
            }
    }
    for (int r = 1; r <= across; ++r) {
        put(r, r, 1.0);
        bx[r - 1] = 10.0;
    }
    cholmod_sparse* A = cholmod_triplet_to_sparse(T, 0, &c);
    cholmod_factor* L = cholmod_analyze(A, &c);
    double factor_s = 0.0, solve_s = 0.0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        cholmod_factorize(A, L, &c);
        factor_s += seconds_since(t0);
        t0 = std::chrono::steady_clock::now();
        cholmod_dense* x = cholmod_solve(CHOLMOD_A, L, b, &c);
        solve_s += seconds_since(t0);
        state.counters["head_far_corner"] = static_cast<double*>(x->x)[N - 1];
        cholmod_free_dense(&x, &c);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["factor_ms"] = 1e3 * factor_s / n;
    state.counters["solve_ms"] = 1e3 * solve_s / n;
    state.counters["factor_nnz"] = c.lnz;
    cholmod_free_factor(&L, &c);
    cholmod_free_dense(&b, &c);
    cholmod_free_sparse(&A, &c);
    cholmod_free_triplet(&T, &c);
    cholmod_finish(&c);
}
BENCHMARK(BM_CholmodOwn)
    ->ArgNames({"across", "along"})
    ->Args({100, 250})
    ->Args({400, 1000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// The Cholesky entry on the same system, three solves after the analysis.
void BM_CholeskyEntry(benchmark::State& state) {
    const seep::SolverEntry& e = seep::solver_entry(2);
    const System base =
        steady_system(e, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    System work = base;
    seep::SolverWork sw;
    e.solve(work.s, {work.KODE, work.P, 1e-8, 1}, sw);
    for (auto _ : state) {
        e.solve(work.s, {work.KODE, work.P, 1e-8, 1}, sw);
        benchmark::DoNotOptimize(work.P.data());
    }
    state.counters["head_far_corner"] = work.P[base.m.NUMNP];
}
BENCHMARK(BM_CholeskyEntry)
    ->ArgNames({"across", "along"})
    ->Args({100, 250})
    ->Args({400, 1000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// The recharge example's section, 50 m by 10 m, refined to nx columns of ny
// nodes: ditch at x = 50 m holding 5 m of water with a seepage face above,
// infiltration of 10 mm/day on the ground surface, ten steps of one day.
struct Section {
    int nx, ny;
    int iconf = 0;      // 1: ten steps of 0.001 day, one pass each
    bool tables = true; // false: no characteristic tables, so the matrix stays the same
    int node(int i, int j) const { return i * ny + j + 1; }
};

std::string fmt(const char* f, double v) {
    char b[64];
    std::snprintf(b, sizeof b, f, v);
    return b;
}
std::string fmti(const char* f, long long v) {
    char b[64];
    std::snprintf(b, sizeof b, f, v);
    return b;
}

// The loamy soil of the example: material record, then its relative
// conductivity and pressure-head tables (12 rows each).
const char* kSoil = R"(        1.        1.      0.35        0.      0.05        0.
0.06498129 3.479E-070.07985112 7.769E-06 0.0993197 7.506E-05
0.122760690.000439030.144868330.001480870.184164080.00745352
0.216410060.021008140.262132030.072137510.307247880.21827366
0.328543010.38075634 0.34417420.63992384      0.35        1.
0.06498129       10.0.07985112        5. 0.0993197        3.
0.12276069        2.0.14486833       1.50.18416408        1.
0.21641006      0.750.26213203       0.50.30724788       0.3
0.32854301       0.2 0.3441742       0.1      0.35        0.
)";

std::string section_deck(const Section& s, int nsolv) {
    const double dx = 50.0 / (s.nx - 1), dy = 10.0 / (s.ny - 1);
    std::vector<int> faces;
    for (int j = 0; j + 1 < s.ny; ++j)
        if (j * dy > 5.0 + 1e-9) faces.push_back(s.node(s.nx - 1, j));
    std::string d = "WATER-TABLE RECHARGE, REFINED SECTION\n";
    d += fmti("%10lld", s.nx * s.ny) + fmti("%10lld", (s.nx - 1LL) * (s.ny - 1)) + "    2" +
         fmti("%5lld", s.iconf) + "    1    0" + (s.tables ? "    0" : "   -1") + "   30    1" +
         fmti("%5lld", faces.size()) + "\n";
    d += "    0    0    0        0.    0\n";
    d += "         0         0         0         0         0\n";
    d += fmti("%5lld", s.nx) + "    2    0    0    0    0\n";
    d += "    3    1    0   -1    0    1    1    0    1    0    0    0" + fmti("%5lld", nsolv) +
         "    0\n";
    if (s.tables) d += "   12   12\n";
    long long e = 0;
    for (int i = 0; i + 1 < s.nx; ++i)
        for (int j = 0; j + 1 < s.ny; ++j) {
            const int n = s.node(i, j);
            d += fmti("%10lld", ++e) + fmti("%10lld", n) + fmti("%10lld", n + s.ny) +
                 fmti("%10lld", n + s.ny + 1) + fmti("%10lld", n + 1) + "    1        0.\n";
        }
    for (int n : faces) d += fmti("%10lld", n) + "        0.\n";
    d += "      0.01      -10.\n";
    for (int i = 0; i < s.nx; ++i) {
        d += fmti("%10lld", s.node(i, s.ny - 1));
        if (i % 7 == 6 || i + 1 == s.nx) d += "\n";
    }
    d += "        0.      0.01     1000.      0.01\n";
    d += s.iconf == 0 ? "        1.        1.        1.       10.     0.001        0.    0\n"
                      : "     0.001     0.001        1.      0.01     0.001        0.    0\n";
    d += s.iconf == 0 ? "       10.\n" : "      0.01\n";
    d += s.tables ? std::string(kSoil)
                  : std::string(kSoil).substr(0, std::string(kSoil).find('\n') + 1);
    for (int i = 0; i < s.nx; ++i)
        for (int j = 0; j < s.ny; ++j) {
            const double x = i * dx, y = j * dy;
            const double head = y <= 7.0 + 1e-9 ? 5.0 - y : -2.0;
            int kode = 0;
            if (j + 1 == s.ny)
                kode = -4;
            else if (i + 1 == s.nx)
                kode = y <= 5.0 + 1e-9 ? 1 : -2;
            d += fmti("%10lld", s.node(i, j)) + fmti("%5lld", kode) + fmt("%10.5f", x) +
                 fmt("%10.5f", y) + fmt("%10.5f", head) + "        0.\n";
        }
    return d + "\n"; // the blank continuation record that ends the stage
}

// User and system time of the finished child processes so far.
double children_cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           1e-6 * static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

// The iterations of every iterative solve in a listing, in order.
std::vector<long long> solver_iterations(const fs::path& listing) {
    std::ifstream in(listing);
    std::vector<long long> its;
    const std::string mark = "SUCCESS TO CONVERGENCE IN SOLVER -- IT =";
    for (std::string line; std::getline(in, line);) {
        const auto at = line.find(mark);
        if (at != std::string::npos) its.push_back(std::stoll(line.substr(at + mark.size(), 5)));
    }
    return its;
}

// Counters of the iterative solves: their number, the iterations of the
// first (a fresh set-up), the most, and the most over the first.
std::string count_iterations(benchmark::State& state, const fs::path& listing) {
    const std::vector<long long> its = solver_iterations(listing);
    if (its.empty()) return {};
    long long most = 0;
    std::string all;
    for (long long n : its) {
        most = std::max(most, n);
        if (!all.empty()) all += ',';
        all += std::to_string(n);
    }
    state.counters["solves"] = static_cast<double>(its.size());
    state.counters["first_its"] = static_cast<double>(its.front());
    state.counters["most_its"] = static_cast<double>(most);
    if (all.size() > 120) all.resize(120);
    return " its " + all;
}

// One whole run of the program per iteration, in a folder of its own. The
// fourth argument is ICONF; the fifth the threads (0: the default).
void BM_Transient(benchmark::State& state) {
    const int nsolv = static_cast<int>(state.range(0));
    // ICONF 2 here stands for a confined run (ICONF 1) without tables.
    const Section s{static_cast<int>(state.range(1)), static_cast<int>(state.range(2)),
                    state.range(3) > 0 ? 1 : 0, state.range(3) < 2};
    const long long threads = state.range(4);
    const fs::path dir = fs::temp_directory_path() /
                         ("seepline_bench_section_" + std::to_string(nsolv) + "_" +
                          std::to_string(s.nx) + "x" + std::to_string(s.ny) + "_" +
                          std::to_string(state.range(3)) + "_" + std::to_string(threads));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "IN.DAT") << section_deck(s, nsolv);
    // The band store of this section is far beyond the default pools.
    std::ofstream(dir / "WORK.LST") << "SCRATCH1.TMP\nSCRATCH2.TMP\nSCRATCH3.TMP\nRESULTS.BIN\n"
                                    << std::string(7, '\n') << "900000000\n900000000\n900000000\n";
    std::ofstream(dir / "answers.txt") << "IN.DAT\nOUT.PRN\n";
    const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "seepage_solver";
    const std::string env = threads > 0 ? "OMP_NUM_THREADS=" + std::to_string(threads) + " " : "";
    const std::string command = "cd '" + dir.string() + "' && " + env + "'" + program.string() +
                                "' < answers.txt > console.txt 2>&1";
    double child_cpu = 0.0;
    for (auto _ : state) {
        const double before = children_cpu_seconds();
        const int status = std::system(command.c_str());
        child_cpu += children_cpu_seconds() - before;
        if (status != 0) state.SkipWithError(("run failed, see " + dir.string()).c_str());
    }
    // The program's own processor time: on a shared machine the elapsed
    // time also counts the other work.
    state.counters["program_cpu_s"] = child_cpu / static_cast<double>(state.iterations());
    state.counters["nodes"] = s.nx * s.ny;
    state.SetLabel(seep::solver_entry(nsolv).name + count_iterations(state, dir / "OUT.PRN"));
    std::error_code ec;
    if (!state.error_occurred() && !std::getenv("SEEPLINE_BENCH_KEEP")) fs::remove_all(dir, ec);
}
BENCHMARK(BM_Transient)
    ->ArgNames({"nsolv", "nx", "ny", "iconf", "threads"})
    ->ArgsProduct({{0, 2, 3}, {301}, {51}, {0}, {0}})
    ->ArgsProduct({{0, 2, 3}, {601}, {101}, {0}, {0}})
    ->ArgsProduct({{0, 2, 3}, {1201}, {201}, {0}, {0}})
    ->ArgsProduct({{0, 2, 3}, {1201}, {201}, {1}, {1, 2}})
    ->ArgsProduct({{0, 2, 3}, {1201}, {201}, {2}, {1}})
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace
