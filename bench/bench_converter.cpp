// Converting every step of a 400,000-node results file with 10 steps, to
// Tecplot and to VTK unstructured grids, through the conversion the program
// runs. Reported as values written per second: per step, Tecplot writes 7
// values per node (X, Y, P, H, VX, VY, V) and 4 corners per active element;
// VTU writes 7 per node (3 coordinates, pressure and total head, discharge,
// boundary code) and 10 per active element (VX, VY, speed, material, 4
// corners, offset, type).
#include "common/records/records.hpp"
#include "common/results/results_file.hpp"
#include "converter/driver.hpp"
#include "converter/target_table.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kColumns = 800;
constexpr int kRows = 500; // 400,000 nodes
constexpr int kSteps = 10;

namespace fs = std::filesystem;

// A structured grid of quadrilaterals, every tenth element inactive.
results::Header grid() {
    results::Header h;
    h.title = "BENCHMARK GRID";
    h.NUMNP = kColumns * kRows;
    h.X.assign(h.NUMNP + 1, 0.0);
    h.Y.assign(h.NUMNP + 1, 0.0);
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            const int n = r * kColumns + c + 1;
            h.X[n] = 0.37 * c;
            h.Y[n] = 0.21 * r;
        }
    }
    h.NUMEL = (kColumns - 1) * (kRows - 1);
    h.KX.assign(h.NUMEL + 1, {0, 0, 0, 0, 0});
    int e = 0;
    for (int r = 0; r + 1 < kRows; ++r) {
        for (int c = 0; c + 1 < kColumns; ++c) {
            const int n = r * kColumns + c + 1;
            ++e;
            h.KX[e] = {n, n + 1, n + 1 + kColumns, n + kColumns, e % 10 == 0 ? 0 : 1 + e % 3};
        }
    }
    h.SINA.assign(h.NUMEL + 1, 0.0);
    h.COSA.assign(h.NUMEL + 1, 1.0);
    return h;
}

std::string make_results_file(const fs::path& dir) {
    const results::Header h = grid();
    const std::string name = (dir / "RESULT.BIN").string();
    results::Writer w = results::create(name);
    results::write_header(w, h);
    std::vector<int> kode(h.NUMNP + 1, 0);
    std::vector<double> p(h.NUMNP + 1), q(h.NUMNP + 1, 0.0);
    std::vector<double> vx(h.NUMEL + 1), vy(h.NUMEL + 1);
    for (int k = 0; k < kSteps; ++k) {
        for (int i = 1; i <= h.NUMNP; ++i) p[i] = 10.0 * std::sin(0.001 * i + k) - h.Y[i];
        for (int e = 1; e <= h.NUMEL; ++e) {
            vx[e] = 1.0e-4 * std::cos(0.002 * e + k);
            vy[e] = -2.5e-5 * std::sin(0.003 * e);
        }
        results::write_step(w, k, 0.5 * k, kode, p, q, vx, vy);
    }
    return name;
}

struct Rate {
    long long per_node, per_element; // values written per step
};

long long convert_all(const std::string& results_name, const fs::path& out_name, const char* target,
                      Rate rate) {
    conv::Options opt;
    opt.results = results_name;
    opt.target = conv::target_by_name(target);
    opt.output = out_name.string();
    conv::Model m = conv::open_model(results_name);
    const int steps = conv::convert(m, opt);
    int NE = 0;
    for (int e = 1; e <= m.h.NUMEL; ++e) NE += m.h.KX[e][4] > 0;
    return static_cast<long long>(steps) * (rate.per_node * m.h.NUMNP + rate.per_element * NE);
}

// Reading the triples alone, to set against the figures of the targets.
long long read_all(const std::string& results_name, const fs::path&, const char*, Rate rate) {
    results::Reader r = results::open(results_name);
    const results::Header h = results::read_header(r);
    results::Step s;
    long long steps = 0;
    while (results::read_step(r, s)) ++steps;
    return steps * (rate.per_node * h.NUMNP + rate.per_element * h.NUMEL);
}

template <typename Run>
void run_benchmark(benchmark::State& state, Run run, const char* target, const char* out,
                   Rate rate) {
    const fs::path dir = fs::temp_directory_path() / "seepline_bench_converter";
    fs::create_directories(dir);
    const std::string results_name = make_results_file(dir);
    long long values = 0;
    for (auto _ : state) values += run(results_name, dir / out, target, rate);
    state.counters["values"] =
        benchmark::Counter(static_cast<double>(values), benchmark::Counter::kIsRate);
    fs::remove_all(dir);
}

void BM_TecplotEveryStep(benchmark::State& state) {
    run_benchmark(state, convert_all, "tecplot", "TEC.DAT", {7, 4});
}
void BM_VtuEveryStep(benchmark::State& state) {
    run_benchmark(state, convert_all, "vtu", "grid.pvd", {7, 10});
}
void BM_ReadStepsOnly(benchmark::State& state) {
    run_benchmark(state, read_all, "", "", {7, 4});
}

BENCHMARK(BM_TecplotEveryStep)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_VtuEveryStep)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReadStepsOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
