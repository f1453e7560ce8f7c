// The four solvers behind the one table: the same answers on a grid with
// prescribed heads, every node prescribed, and the iteration limit of the
// iterative ones (singular systems: test_singular_systems.cpp).
#include "linalg_helpers.hpp"
#include "solver/linalg/band_store.hpp"
#include "solver/linalg/compressed_rows.hpp"
#include "solver/linalg/direct_solver.hpp"
#include "solver/linalg/solver_lines.hpp"
#include "solver/linalg/solver_table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using seep::EquationStore;
using seep::SolverEntry;
using seep::StoreKind;

namespace {

using Captured = linalg_test::CapturedChannels;
using linalg_test::kSquare;

// The store the entry's solver works on, for mesh m, with K assembled.
EquationStore store_for(const SolverEntry& e, const seep::Mesh& m, const std::string& name) {
    EquationStore s;
    if (e.store == StoreKind::Band) {
        seep::setup_band(s, m.NUMNP, m.MBAND);
    } else {
        seep::AddressDatabase db((linalg_test::scratch_dir(name) / "fort.55").string());
        auto con = rec::sink_out(6);
        seep::count_rows(s, m, 0, db, con);
        seep::fill_columns(s, m, 0, db, con);
    }
    seep::zero_system(s);
    for (int e2 = 1; e2 <= m.NUMEL; ++e2) {
        const auto& k = m.KX[e2];
        seep::add_element(s, {k[0], k[1], k[2], k[3]}, kSquare, 4);
    }
    return s;
}

// Solution tolerance of each solver relative to the largest head: rounding
// for the direct ones, the iteration tolerance for the iterative ones.
double tolerance(const SolverEntry& e) {
    return e.NSOLV == 0 || e.NSOLV == 2 ? 1e-12 : 1e-8;
}

class EverySolver : public ::testing::TestWithParam<int> {
  protected:
    const SolverEntry& entry() const { return seep::solver_entry(GetParam()); }
};

// Heads of a strip with its first column and its far corner held and two
// sources, by dense elimination with the prescribed rows made identities.
std::vector<double> dense_reference(const seep::Mesh& m, const std::vector<int>& KODE,
                                    const std::vector<double>& P, const std::vector<double>& RHS) {
    const int N = m.NUMNP;
    EquationStore rows = store_for(seep::solver_entry(1), m, "dense");
    std::vector<std::vector<double>> a(N, std::vector<double>(N, 0.0));
    std::vector<double> b(N, 0.0);
    for (int i = 1; i <= N; ++i) {
        for (int k = rows.IS[i]; k < rows.IS[i + 1]; ++k) a[i - 1][rows.ISP[k] - 1] = rows.AMAT[k];
        b[i - 1] = RHS[i];
        if (KODE[i] > 0) {
            std::fill(a[i - 1].begin(), a[i - 1].end(), 0.0);
            a[i - 1][i - 1] = 1.0;
            b[i - 1] = P[i];
        }
    }
    return linalg_test::dense_solve(a, b);
}

TEST_P(EverySolver, SolvesAGridWithPrescribedHeadsLikeADenseSolve) {
    const auto m = linalg_test::strip_mesh(7, 40);
    const int N = m.NUMNP;
    std::vector<int> KODE(N + 1, 0);
    std::vector<double> P(N + 1, 0.0);
    for (int r = 1; r <= 7; ++r) {
        KODE[r] = 1;
        P[r] = 2.0 + 0.1 * r;
    }
    KODE[N] = 1;
    P[N] = -1.5;
    Captured ch("grid_" + std::string(entry().name));
    seep::SolverWork work;
    // The second solve, with other sources on the same store, runs on what
    // the solver kept from the first (ordering, analysis, vectors).
    for (double source : {0.75, 1.5}) {
        EquationStore s = store_for(entry(), m, "grid");
        s.RHS[N - 3] = source;
        s.RHS[100] = -0.25;
        const std::vector<double> x = dense_reference(m, KODE, P, s.RHS);
        std::vector<double> out = P;
        seep::solve_with_lines(entry(), s, {KODE, out, 1e-13, 5LL * N}, work, ch.u20, ch.u8);
        double biggest = 0.0;
        for (double v : x) biggest = std::max(biggest, std::abs(v));
        for (int i = 1; i <= N; ++i) {
            if (KODE[i] > 0)
                EXPECT_EQ(out[i], P[i]) << "prescribed node " << i;
            else
                EXPECT_NEAR(out[i], x[i - 1], tolerance(entry()) * biggest)
                    << "source " << source << " node " << i;
        }
    }
}

TEST_P(EverySolver, LeavesEveryHeadAsItIsWhenEveryNodeIsPrescribed) {
    const auto m = linalg_test::strip_mesh(3, 4);
    const int N = m.NUMNP;
    std::vector<int> KODE(N + 1, 1);
    std::vector<double> P(N + 1, 0.0);
    for (int i = 1; i <= N; ++i) P[i] = 0.5 * i - 2.0;
    EquationStore s = store_for(entry(), m, "held");
    std::vector<double> out = P;
    Captured ch("held_" + std::string(entry().name));
    seep::SolverWork work;
    seep::solve_with_lines(entry(), s, {KODE, out, 1e-8, 5LL * N}, work, ch.u20, ch.u8);
    EXPECT_EQ(out, P);
}

INSTANTIATE_TEST_SUITE_P(Solvers, EverySolver, ::testing::Range(0, vocabulary::solver_count),
                         [](const auto& info) {
                             return std::string(seep::solver_entry(info.param).name);
                         });

// Both iterative solvers stop the run with code 999 after the failure line
// when the limit comes first, and write nothing to the listing then.
TEST(IterativeSolvers, StopWithCode999AtTheIterationLimit) {
    for (int nsolv : {1, 3}) {
        const SolverEntry& e = seep::solver_entry(nsolv);
        const auto m = linalg_test::strip_mesh(7, 40);
        std::vector<int> KODE(m.NUMNP + 1, 0);
        std::vector<double> P(m.NUMNP + 1, 1.0);
        KODE[1] = 1;
        EquationStore s = store_for(e, m, "limit");
        s.RHS[m.NUMNP] = 1.0;
        Captured ch(std::string("limit_") + e.name);
        seep::SolverWork work;
        try {
            seep::solve_with_lines(e, s, {KODE, P, 1e-300, 1}, work, ch.u20, ch.u8);
            ADD_FAILURE() << e.name << ": no stop";
        } catch (const rec::StopCode& stop) {
            EXPECT_EQ(stop.code, 999) << e.name;
        }
        EXPECT_EQ(ch.text20(), " *** FAILURE TO CONVERGENCE IN SOLVER -- ITMAX =    1\n") << e.name;
        EXPECT_EQ(ch.text8(), "") << e.name;
    }
}

TEST(SolverTable, HasOneEntryPerChoiceAndRefusesOthers) {
    const auto& all = seep::solver_entries();
    for (std::size_t k = 0; k < all.size(); ++k) EXPECT_EQ(all[k].NSOLV, static_cast<int>(k));
    EXPECT_THROW(seep::solver_entry(static_cast<int>(all.size())), std::logic_error);
    // Only the band and the diagonally preconditioned solvers are bound by the pools.
    for (const auto& e : all) EXPECT_EQ(e.pooled, e.NSOLV <= 1) << e.name;
}

} // namespace
