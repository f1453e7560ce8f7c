// The multigrid solver on a 400,000-node layered section (400 x 1000 nodes,
// numbered across, layers a thousand times apart in conductance, heads held
// at both ends), in process CPU time so that other work on a shared machine
// does not count:
//  - BM_AmgChoice: one fresh set-up and solve to 1e-8 per BoomerAMG choice,
//    and the solve alone on a kept hierarchy,
//    each against the chosen defaults (amg_solver.hpp), with its iterations;
//  - BM_PicardPass: one Picard pass as the analysis makes it, assembly and
//    solve, with a fresh hierarchy and with the one kept from the pass before.
#include "bench/grid_mesh.hpp"
#include "solver/input/controls.hpp"
#include "solver/input/materials.hpp"
#include "solver/input/mesh.hpp"
#include "solver/input/nodal_state.hpp"
#include "solver/linalg/amg_solver.hpp"
#include "solver/linalg/compressed_rows.hpp"
#include "solver/linalg/saved_copies.hpp"
#include "solver/physics/assembly.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kAcross = 400, kAlong = 1000;

struct Section {
    seep::Mesh mesh;
    seep::Materials mat;
    seep::Controls ctl;
    seep::NodalState st;
    seep::EquationStore s;
};

Section& section() {
    static Section m = [] {
        Section m;
        bench::grid_mesh(m.mesh, kAcross, kAlong, 0.05, 0.05,
                         [](int, int j) { return 1 + (j / 50) % 2; });
        m.mat.KX = {0.0, 1e-4, 1e-7};
        m.mat.KZ = {0.0, 5e-5, 1e-7};
        m.mat.POROSITY = {0.0, 0.35, 0.3};
        m.mat.Ss = {0.0, 1e-4, 2e-4};
        bench::two_material_section(m.mesh, m.ctl, m.st);
        m.ctl.NSOLV = 3;
        for (int n = 1; n <= m.mesh.NUMNP; ++n) {
            m.st.P[n] = 40.0 - m.mesh.Y[n];
            if (n <= kAcross) m.st.KODE[n] = 1;
            if (n > m.mesh.NUMNP - kAcross) {
                m.st.KODE[n] = 1;
                m.st.P[n] -= 5.0;
            }
        }
        m.st.P1 = m.st.P;
        m.s.NSOLV = 3;
        const auto db_name = std::filesystem::temp_directory_path() / "seepline_bench_amg.55";
        seep::AddressDatabase db(db_name.string());
        auto con = rec::sink_out(6);
        seep::count_rows(m.s, m.mesh, 0, db, con);
        seep::fill_columns(m.s, m.mesh, 0, db, con);
        std::filesystem::remove(db_name);
        return m;
    }();
    return m;
}

struct Pass {
    seep::SavedCopies copies;
    seep::NodalProps props;
    Pass() {
        copies.INCOR = 1;
        seep::size_props(props, section().mesh.NUMNP);
    }
};

// Assembly of a nonsteady step's system into the section's store.
void assemble(Pass& p) {
    Section& m = section();
    seep::assemble(m.s, p.copies, m.mesh, m.mat, m.ctl, m.st, 2, 10.0, p.props);
}

// Solves the section's assembled store in place, as the analysis does. The
// solve overwrites RHS (kept by the caller when it solves the same system
// again) and cleans AMAT's negligible coefficients, which a second solve
// finds already clean.
seep::SolveOutcome solve(seep::SolverWork& work, std::vector<double>& P) {
    Section& m = section();
    return seep::solve_amg(m.s, {m.st.KODE, P, 1e-8, 100000}, work);
}

struct Choice {
    const char* name;
    void (*change)(seep::AmgOptions&);
};

const std::vector<Choice>& choices() {
    static const std::vector<Choice> c{
        {"chosen", [](seep::AmgOptions&) {}},
        {"coarsen_PMIS", [](seep::AmgOptions& o) { o.coarsening = 8; }},
        {"coarsen_Falgout", [](seep::AmgOptions& o) { o.coarsening = 6; }},
        {"interp_classical", [](seep::AmgOptions& o) { o.interpolation = 0; }},
        {"interp_ext+i_pmax2", [](seep::AmgOptions& o) { o.max_elements = 2; }},
        {"interp_ext+i_pmax6", [](seep::AmgOptions& o) { o.max_elements = 6; }},
        {"interp_trunc0.2", [](seep::AmgOptions& o) { o.truncation = 0.2; }},
        {"no_aggressive", [](seep::AmgOptions& o) { o.aggressive_levels = 0; }},
        {"aggressive_multipass", [](seep::AmgOptions& o) { o.aggressive_interpolation = 4; }},
        {"aggressive_2", [](seep::AmgOptions& o) { o.aggressive_levels = 2; }},
        {"relax_hybridGS_3/4", [](seep::AmgOptions& o) { o.relax_down = 3, o.relax_up = 4; }},
        {"relax_symGS_6", [](seep::AmgOptions& o) { o.relax_down = 6, o.relax_up = 6; }},
        {"relax_l1Jacobi_18", [](seep::AmgOptions& o) { o.relax_down = 18, o.relax_up = 18; }},
        {"relax_Chebyshev_16", [](seep::AmgOptions& o) { o.relax_down = 16, o.relax_up = 16; }},
        {"strong_0.5", [](seep::AmgOptions& o) { o.strong = 0.5; }},
        {"strong_0.1", [](seep::AmgOptions& o) { o.strong = 0.1; }},
        {"strong_0.1_trunc0.2",
         [](seep::AmgOptions& o) {
             o.strong = 0.1;
             o.truncation = 0.2;
         }},
        {"strong_0.1_symGS_6",
         [](seep::AmgOptions& o) {
             o.strong = 0.1;
             o.relax_down = 6, o.relax_up = 6;
         }},
    };
    return c;
}

// arg 1 = 0: set-up and solve; 1: the solve alone, on a hierarchy built
// before the timing (what a Picard pass pays when the hierarchy is kept).
void BM_AmgChoice(benchmark::State& state) {
    const Choice& c = choices()[static_cast<std::size_t>(state.range(0))];
    const bool kept = state.range(1) == 1;
    Pass pass;
    assemble(pass);
    const std::vector<double> rhs = section().s.RHS;
    seep::AmgOptions o;
    c.change(o);
    // Every solve starts from the same heads and right-hand side.
    const auto solve_afresh = [&rhs](seep::SolverWork& work) {
        std::vector<double> P = section().st.P;
        section().s.RHS = rhs;
        return solve(work, P).iterations;
    };
    const auto fresh_work = [&o] {
        seep::SolverWork work;
        seep::choose_amg_options(work, o);
        return work;
    };
    seep::SolverWork built = fresh_work();
    solve_afresh(built); // builds the kept hierarchy; starts the message-passing layer once
    {
        // A fresh hierarchy beside the kept one, once untimed: the first case
        // would otherwise also pay for growing the heap to hold both.
        seep::SolverWork fresh = fresh_work();
        solve_afresh(fresh);
    }
    long long its = 0;
    for (auto _ : state) {
        seep::SolverWork fresh = fresh_work();
        its = solve_afresh(kept ? built : fresh);
    }
    state.counters["iterations"] = static_cast<double>(its);
    state.SetLabel(c.name);
}
BENCHMARK(BM_AmgChoice)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 17, 1), {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(2);

// arg 0: a fresh hierarchy every pass; 1: the hierarchy of the pass before.
void BM_PicardPass(benchmark::State& state) {
    const bool kept = state.range(0) == 1;
    Pass pass;
    seep::SolverWork work;
    std::vector<double> P = section().st.P;
    assemble(pass);
    solve(work, P);
    long long its = 0;
    for (auto _ : state) {
        seep::SolverWork fresh;
        assemble(pass);
        P = section().st.P;
        its = solve(kept ? work : fresh, P).iterations;
    }
    state.counters["iterations"] = static_cast<double>(its);
    state.SetLabel(kept ? "kept hierarchy" : "fresh set-up");
}
BENCHMARK(BM_PicardPass)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(3);

} // namespace
