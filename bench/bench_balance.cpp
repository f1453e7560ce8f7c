// Cost of one Picard pass under the two storage forms: assembly, the storage
// term, the band solve, the restored copy and the discharges, as a direct run
// spends them per iteration. The models are the shapes of the unsaturated
// examples: a column three nodes wide (a band of 4) and a vertical section
// 41 nodes deep (a band of 43), with a 17-row moisture table, half the nodes
// unsaturated. form 0 is the capacity form, form 1 a pass of the conservative
// form, form 2 the first corrected pass of a step, which also takes the
// water contents at the start of the step; later passes reuse them.
#include "solver/input/controls.hpp"
#include "solver/input/materials.hpp"
#include "solver/input/mesh.hpp"
#include "solver/input/nodal_state.hpp"
#include "solver/linalg/band_store.hpp"
#include "solver/linalg/direct_solver.hpp"
#include "solver/linalg/saved_copies.hpp"
#include "solver/physics/assembly.hpp"
#include "solver/physics/conservative_storage.hpp"
#include "solver/results/discharges.hpp"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

struct Model {
    seep::Mesh mesh;
    seep::Materials mat;
    seep::Controls ctl;
    seep::NodalState st;
};

// A loam-like retention curve: 17 rows from the residual content at a
// suction of 10 to saturation at 0, with the conductivity as the cube of the
// effective saturation and the capacity derived from the retention rows.
void loam(seep::Materials& mat) {
    seep::PairTable ph, kr, cap;
    for (int k = 0; k < 17; ++k) {
        const double s = 10.0 * std::pow(1.0 - k / 16.0, 2.0); // suction, falling to 0
        const double se = 1.0 / (1.0 + std::pow(0.8 * s, 1.6));
        const double theta = 0.065 + (0.41 - 0.065) * se;
        ph.first.push_back(theta);
        ph.second.push_back(-s);
        kr.first.push_back(theta);
        kr.second.push_back(se * se * se);
    }
    for (int k = 0; k + 1 < 17; ++k) {
        cap.first.push_back((ph.first[k] + ph.first[k + 1]) / 2);
        cap.second.push_back((ph.first[k + 1] - ph.first[k]) / (ph.second[k + 1] - ph.second[k]));
    }
    cap.first.push_back(ph.first.back());
    cap.second.push_back(0.0);
    mat.KX = {0.0, 0.04};
    mat.KZ = {0.0, 0.04};
    mat.POROSITY = {0.0, 0.41};
    mat.Ss = {0.0, 1e-3};
    mat.THR = {0.0, 0.065};
    mat.FAN = {0.0, 0.0};
    mat.PHTAB = {{}, ph};
    mat.KRTAB = {{}, kr};
    mat.CAPTAB = {{}, cap};
}

// `across` nodes across (numbered first, so the band is across + 1 wide),
// `along` rows 1 cm apart up a vertical section; the water table is in the
// middle and the lowest row holds its head.
Model section(int across, int along) {
    Model m;
    m.mesh.NUMNP = across * along;
    m.mesh.X.assign(m.mesh.NUMNP + 1, 0.0);
    m.mesh.Y.assign(m.mesh.NUMNP + 1, 0.0);
    for (int i = 0; i < along; ++i)
        for (int j = 0; j < across; ++j) {
            m.mesh.X[i * across + j + 1] = 0.5 * j;
            m.mesh.Y[i * across + j + 1] = 0.01 * i;
        }
    m.mesh.KX.assign(1, {0, 0, 0, 0, 0});
    for (int i = 0; i + 1 < along; ++i)
        for (int j = 0; j + 1 < across; ++j) {
            const int n = i * across + j + 1;
            m.mesh.KX.push_back({n, n + 1, n + across + 1, n + across, 1});
        }
    m.mesh.NUMEL = static_cast<int>(m.mesh.KX.size()) - 1;
    m.mesh.SINA.assign(m.mesh.NUMEL + 1, 0.0);
    m.mesh.COSA.assign(m.mesh.NUMEL + 1, 1.0);
    m.mesh.MBAND = across + 2;
    loam(m.mat);
    m.ctl.NUMNP = m.mesh.NUMNP;
    m.ctl.NUMEL = m.mesh.NUMEL;
    m.ctl.NUMMAT = 1;
    m.ctl.IFLOW = 2;
    m.ctl.ITABLE = 0;
    m.ctl.ITHETA = 1;
    m.ctl.TOL = 1e-3;
    const double table = 0.005 * along;
    m.st.P.assign(m.mesh.NUMNP + 1, 0.0);
    m.st.Q.assign(m.mesh.NUMNP + 1, 0.0);
    m.st.KODE.assign(m.mesh.NUMNP + 1, 0);
    for (int n = 1; n <= m.mesh.NUMNP; ++n) {
        m.st.P[n] = table - m.mesh.Y[n];
        if (n <= across) m.st.KODE[n] = 1;
    }
    m.st.P1 = m.st.P;
    // the iterate a little wetter than the start of the step
    for (int n = across + 1; n <= m.mesh.NUMNP; ++n) m.st.P[n] += 0.02;
    return m;
}

enum Form { kCapacity, kConservative, kConservativeFirst };

void BM_PicardPass(benchmark::State& state) {
    const Form form = static_cast<Form>(state.range(0));
    Model m = section(static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
    seep::EquationStore eq;
    seep::setup_band(eq, m.mesh.NUMNP, m.mesh.MBAND);
    seep::SavedCopies copies;
    copies.INCOR = 1;
    seep::NodalProps props;
    seep::size_props(props, m.mesh.NUMNP);
    seep::ConservativeStorage cs;
    const std::vector<double> iterate = m.st.P;
    std::vector<double> P;
    const double DT = 0.01;
    const int ISTEP = 2;
    for (auto _ : state) {
        m.st.P = iterate;
        if (form != kCapacity) {
            if (form == kConservativeFirst) cs.ready = false;
            seep::keep_iterate(cs, m.st);
        }
        seep::assemble(eq, copies, m.mesh, m.mat, m.ctl, m.st, ISTEP, DT, props);
        if (form != kCapacity)
            seep::apply_conservative_storage(cs, eq, m.mesh, m.mat, m.ctl, m.st, {ISTEP, 2, DT});
        P = m.st.P;
        seep::solve_band(eq, m.st.KODE, P);
        seep::restore_matrix(copies, eq);
        seep::compute_discharges(eq, m.st.KODE, P, m.st.P1, m.st.Q, ISTEP, m.ctl.ITHETA, 1.0);
        benchmark::DoNotOptimize(P.data());
    }
    state.counters["nodes"] = m.mesh.NUMNP;
}
// form (0 capacity, 1 conservative, 2 conservative first pass), across, along
BENCHMARK(BM_PicardPass)
    ->ArgNames({"form", "across", "along"})
    ->ArgsProduct({{kCapacity, kConservative, kConservativeFirst}, {3}, {201}})
    ->ArgsProduct({{kCapacity, kConservative, kConservativeFirst}, {41}, {51}})
    ->ArgsProduct({{kCapacity, kConservative, kConservativeFirst}, {41}, {1001}})
    ->Unit(benchmark::kMicrosecond);

} // namespace
