// The observations' share of a step on a 1001 x 100-node section (100,100
// nodes, 99,000 quadrilaterals) with a curved water table: the phreatic line
// traced through every element (once per print-out step), a water table on
// one vertical line and the gradients of the elements along one face (each
// once per step), and locating a point (once per run).
#include "common/results/zero_contour.hpp"
#include "solver/observe/point_location.hpp"
#include "solver/results/head_gradient.hpp"
#include "solver/results/water_table.hpp"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr int kAlong = 1001, kUp = 100;

struct Section {
    seep::Mesh mesh;
    std::vector<double> P;
};

const Section& section() {
    static const Section s = [] {
        Section s;
        seep::Mesh& m = s.mesh;
        m.NUMNP = kAlong * kUp;
        m.X.assign(1, 0.0);
        m.Y.assign(1, 0.0);
        for (int i = 0; i < kAlong; ++i)
            for (int j = 0; j < kUp; ++j) {
                m.X.push_back(0.2 * i);
                m.Y.push_back(0.2 * j);
            }
        m.KX.assign(1, {});
        for (int i = 0; i + 1 < kAlong; ++i)
            for (int j = 0; j + 1 < kUp; ++j) {
                const int n = i * kUp + j + 1;
                m.KX.push_back({n, n + kUp, n + kUp + 1, n + 1, 1});
            }
        m.NUMEL = static_cast<int>(m.KX.size()) - 1;
        s.P.assign(m.NUMNP + 1, 0.0);
        for (int n = 1; n <= m.NUMNP; ++n) s.P[n] = 12.0 + 4.0 * std::sin(m.X[n] / 30.0) - m.Y[n];
        return s;
    }();
    return s;
}

void BM_PhreaticLine(benchmark::State& state) {
    const Section& s = section();
    const results::ContourMesh m{s.mesh.X, s.mesh.Y, s.mesh.KX, s.mesh.NUMEL};
    for (auto _ : state) benchmark::DoNotOptimize(results::zero_contour(m, s.P));
}
BENCHMARK(BM_PhreaticLine)->Unit(benchmark::kMillisecond);

void BM_WaterTable(benchmark::State& state) {
    const Section& s = section();
    for (auto _ : state) benchmark::DoNotOptimize(seep::water_table(s.mesh, s.P, 100.1));
}
BENCHMARK(BM_WaterTable)->Unit(benchmark::kMillisecond);

void BM_FaceGradients(benchmark::State& state) {
    const Section& s = section();
    for (auto _ : state)
        for (int e = s.mesh.NUMEL - kUp + 2; e <= s.mesh.NUMEL; ++e)
            benchmark::DoNotOptimize(seep::head_gradient(s.mesh, e, s.P, 2));
}
BENCHMARK(BM_FaceGradients)->Unit(benchmark::kMicrosecond);

void BM_LocatePoint(benchmark::State& state) {
    const Section& s = section();
    for (auto _ : state) benchmark::DoNotOptimize(obs::locate_point(s.mesh, 150.05, 10.05));
}
BENCHMARK(BM_LocatePoint)->Unit(benchmark::kMillisecond);

} // namespace
