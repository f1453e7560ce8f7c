// Assembly and nodal discharges on a 200 x 500-node quadrilateral strip
// (nodes numbered across the strip, MBAND = 202), next to one band solve of
// the same system for scale: a direct run spends one assembly, one solve and
// one discharge pass per iteration.
#include "bench/grid_mesh.hpp"
#include "solver/input/controls.hpp"
#include "solver/input/materials.hpp"
#include "solver/input/mesh.hpp"
#include "solver/input/nodal_state.hpp"
#include "solver/linalg/band_store.hpp"
#include "solver/linalg/direct_solver.hpp"
#include "solver/linalg/saved_copies.hpp"
#include "solver/physics/assembly.hpp"
#include "solver/results/discharges.hpp"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr int kAcross = 200, kAlong = 500;

struct Strip {
    seep::Mesh mesh;
    seep::Materials mat;
    seep::Controls ctl;
    seep::NodalState st;
};

const Strip& strip() {
    static const Strip s = [] {
        Strip m;
        bench::grid_mesh(m.mesh, kAcross, kAlong, 0.5, 0.25,
                         [](int i, int) { return 1 + (i / 100) % 2; });
        m.mat.KX = {0.0, 1e-4, 3e-5};
        m.mat.KZ = {0.0, 5e-5, 3e-5};
        m.mat.POROSITY = {0.0, 0.35, 0.3};
        m.mat.Ss = {0.0, 1e-4, 2e-4};
        bench::two_material_section(m.mesh, m.ctl, m.st);
        for (int n = 1; n <= m.mesh.NUMNP; ++n) {
            m.st.P[n] = 40.0 - m.mesh.Y[n] - 0.01 * m.mesh.X[n];
            if (n <= kAcross || n > m.mesh.NUMNP - kAcross) m.st.KODE[n] = 1;
        }
        m.st.P1 = m.st.P;
        return m;
    }();
    return s;
}

void BM_Assemble(benchmark::State& state) {
    const Strip& m = strip();
    const int istep = static_cast<int>(state.range(0));
    seep::EquationStore s;
    seep::setup_band(s, m.mesh.NUMNP, m.mesh.MBAND);
    seep::SavedCopies copies;
    copies.INCOR = 1;
    seep::NodalProps props;
    seep::size_props(props, m.mesh.NUMNP);
    for (auto _ : state) {
        seep::assemble(s, copies, m.mesh, m.mat, m.ctl, m.st, istep, 10.0, props);
        benchmark::DoNotOptimize(s.RHS.data());
    }
    state.counters["elements/s"] =
        benchmark::Counter(m.mesh.NUMEL, benchmark::Counter::kIsIterationInvariantRate);
}
// enough passes that the first touch of the 20-million-word store does not count
BENCHMARK(BM_Assemble)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_Discharges(benchmark::State& state) {
    const Strip& m = strip();
    seep::EquationStore s;
    seep::setup_band(s, m.mesh.NUMNP, m.mesh.MBAND);
    seep::NodalProps props;
    seep::size_props(props, m.mesh.NUMNP);
    seep::assemble_conductance(s, m.mesh, m.mat, m.ctl, m.st, props);
    std::vector<double> Q = m.st.Q;
    for (auto _ : state) {
        seep::compute_discharges(s, m.st.KODE, m.st.P, m.st.P1, Q, 2, 0, 1.0);
        benchmark::DoNotOptimize(Q.data());
    }
}
BENCHMARK(BM_Discharges)->Unit(benchmark::kMillisecond);

// One band solve of the steady system, the dominant cost of a direct run.
void BM_DirectSolveForScale(benchmark::State& state) {
    const Strip& m = strip();
    seep::EquationStore s;
    seep::setup_band(s, m.mesh.NUMNP, m.mesh.MBAND);
    seep::NodalProps props;
    seep::size_props(props, m.mesh.NUMNP);
    std::vector<double> P = m.st.P;
    for (auto _ : state) {
        state.PauseTiming();
        seep::assemble_conductance(s, m.mesh, m.mat, m.ctl, m.st, props);
        seep::apply_time_weighting(s, m.mat, m.ctl, m.st, 0, 10.0);
        P = m.st.P;
        state.ResumeTiming();
        seep::solve_band(s, m.st.KODE, P);
        benchmark::DoNotOptimize(P.data());
    }
}
BENCHMARK(BM_DirectSolveForScale)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
