// The multigrid-preconditioned solver stops on the preconditioned residual,
// which measures the whole solve's error: where the heads pass through zero
// makes no difference to when it stops, as it did when each node's
// correction was weighed against its own head.
#include "linalg_helpers.hpp"
#include "solver/linalg/band_store.hpp"
#include "solver/linalg/compressed_rows.hpp"
#include "solver/linalg/solver_table.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using seep::EquationStore;

namespace {

// A strip held at `held` along its first column with an inflow at the far
// end: the heads rise from `held` along the strip.
struct Strip {
    seep::Mesh m = linalg_test::strip_mesh(12, 60);
    std::vector<int> KODE = std::vector<int>(m.NUMNP + 1, 0);
    EquationStore store() const {
        EquationStore s;
        seep::AddressDatabase db((linalg_test::scratch_dir("amg_stop") / "fort.55").string());
        auto con = rec::sink_out(6);
        seep::count_rows(s, m, 0, db, con);
        seep::fill_columns(s, m, 0, db, con);
        seep::zero_system(s);
        for (int e = 1; e <= m.NUMEL; ++e) {
            const auto& c = m.KX[e];
            seep::add_element(s, {c[0], c[1], c[2], c[3]}, linalg_test::kSquare, 4);
        }
        s.RHS[m.NUMNP] = 0.5;
        return s;
    }
    // Solves from heads `held` everywhere with solver `nsolv`.
    std::vector<double> solve(int nsolv, double held, seep::SolveOutcome& out) {
        std::vector<double> P(m.NUMNP + 1, held);
        for (int r = 1; r <= 12; ++r) KODE[r] = 1;
        EquationStore s = store();
        seep::SolverWork work;
        out = seep::solver_entry(nsolv).solve(s, {KODE, P, 1e-8, 100000}, work);
        EXPECT_TRUE(out.converged);
        return P;
    }
};

TEST(AmgStopping, WhereTheHeadsPassThroughZeroDoesNotDecideTheCount) {
    Strip strip;
    seep::SolveOutcome exact, low, high;
    // Held so that the heads pass through zero half way along the strip.
    const std::vector<double> rise = strip.solve(2, 0.0, exact);
    const double held = -rise[30 * 12 + 6];
    const std::vector<double> x = strip.solve(2, held, exact);
    const std::vector<double> near_zero = strip.solve(3, held, low);
    const std::vector<double> far = strip.solve(3, held + 1000.0, high);
    EXPECT_LE(std::llabs(low.iterations - high.iterations), 1)
        << low.iterations << " and " << high.iterations << " iterations";
    double scale = 0.0;
    for (double v : x) scale = std::max(scale, std::abs(v));
    for (int i = 1; i <= strip.m.NUMNP; ++i) {
        EXPECT_NEAR(near_zero[i], x[i], 1e-6 * scale) << "node " << i;
        EXPECT_NEAR(far[i] - 1000.0, x[i], 1e-6 * scale) << "node " << i;
    }
}

} // namespace
