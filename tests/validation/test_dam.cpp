// Rectangular earth dam on an impervious base between two reservoirs, with
// a seepage face above the tail water. Dupuit-Forchheimer theory gets the
// free surface wrong but the discharge exactly right: Q = K (H1^2 - H2^2) / 2L.
#include "tests/validation/validation_support.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace validation {
namespace {

struct Dam {
    double L = 8, H1 = 6, H2 = 1, K = 2;
    double exact() const { return K * (H1 * H1 - H2 * H2) / (2 * L); }
};

// A soil with a thin capillary fringe: the relative conductivity falls to
// 0.3 at a suction of 0.05 and to 0.02 at 0.2, so little water bypasses the
// free surface through the unsaturated zone.
Soil dam_soil() {
    Soil s;
    s.kr = {0.05, 1e-6, 0.10, 1e-4, 0.20, 1e-3, 0.30, 0.02, 0.38, 0.3, 0.40, 1.0};
    s.ph = {0.05, 10.0, 0.10, 1.0, 0.20, 0.5, 0.30, 0.2, 0.38, 0.05, 0.40, 0.0};
    return s;
}

Input dam_input(const Dam& d, const Grid& g, int nsolv) {
    const Soil soil = dam_soil();
    Input in = e2e::grid_model(g);
    in.title = "RECTANGULAR DAM, SEEPAGE FACE DOWNSTREAM";
    in.IFLOW = 2;
    in.ICONF = 0;
    in.IHEAD = 1;
    in.ITABLE = 0;
    in.ITMAX0 = 300;
    in.TOL = 1e-5;
    in.NSOLV = nsolv;
    in.PCGTOL = kPcgTol;
    in.NTKR = {static_cast<int>(soil.kr.size() / 2)};
    in.NTPH = {static_cast<int>(soil.ph.size() / 2)};
    in.materials =
        e2e::material(d.K, d.K, soil.porosity, 0, 0.10) + e2e::pairs(soil.kr) + e2e::pairs(soil.ph);
    const int last = g.nx - 1;
    for (int j = 0; j < g.ny; ++j)
        if (g.y[j] > d.H2 + 1e-9) {
            in.boundary_groups += e2e::I(g.node(last, j), 10) + e2e::F(0, 10) + "\n";
            ++in.NSF;
        }
    in.nodes = e2e::grid_nodes(g, [&](int i, int j) {
        // Start from the straight line between the reservoirs.
        e2e::NodeValues v{0, d.H1 + (d.H2 - d.H1) * g.x[i] / d.L};
        if (i == 0 && g.y[j] <= d.H1 + 1e-9) v.kode = 1;
        if (i == 0) v.head = d.H1;
        if (i == last) {
            v.kode = g.y[j] <= d.H2 + 1e-9 ? 1 : -2;
            v.head = d.H2;
        }
        return v;
    });
    return in;
}

class DamDischarge : public ::testing::TestWithParam<int> {};

TEST_P(DamDischarge, MatchesTheDupuitFormula) {
    const int nsolv = GetParam();
    const Dam d;
    // Rows every 0.25 so that both reservoir levels lie on rows.
    // Square elements of side 1/3, rows at both reservoir levels.
    const Grid g = grid(even(0, d.L, 24), even(0, d.H1 + 1, 21));
    const Solved s = solve(dam_input(d, g, nsolv), "dam");
    ASSERT_TRUE(ended_normally(s)) << s.run.out << s.run.err;
    ASSERT_EQ(s.steps.size(), 1u);
    const results::Step& st = s.steps[0];
    const double in = column_discharge(g, st, 0);
    const double out = -column_discharge(g, st, g.nx - 1);
    const double rel = (in - d.exact()) / d.exact();
    report("dam: (inflow - Dupuit) / Dupuit", nsolv, rel);
    report("dam: (inflow - outflow) / Dupuit", nsolv, (in - out) / d.exact());
    // The formula is exact for a sharp free surface; the model also carries
    // water through the capillary fringe above it. Measured on this soil the
    // excess is 1.0 to 1.3 % for element sides from 1/2 down to 1/6 (it grows
    // a little as the fringe is resolved); the same dam in a loam with a
    // thick fringe gives 7.6 %. 3 % admits the fringe and rejects any error
    // in the discharge or the seepage face of the size of that soil effect.
    EXPECT_NEAR(rel, 0.0, 0.03);
    // The discharges are the residuals of K P + G at the held nodes; the
    // rows of K and the gravity terms each sum to zero, so once the free
    // rows are solved (to rounding, or to PCGTOL = 1e-12) inflow and outflow
    // cancel to far below the iteration tolerance. Measured: about 1e-13.
    EXPECT_NEAR(in, out, 1e-8 * d.exact());
    // Water leaves through part of the seepage face: the exit point stands
    // above the tail water, and the top of the face stays dry.
    const int last = g.nx - 1;
    int active = 0;
    for (int j = 0; j < g.ny; ++j)
        if (g.y[j] > d.H2 + 1e-9 && st.KODE[g.node(last, j)] == 2) ++active;
    EXPECT_GT(active, 0);
    EXPECT_EQ(st.KODE[g.node(last, g.ny - 1)], -2);
}

INSTANTIATE_TEST_SUITE_P(Solvers, DamDischarge, ::testing::ValuesIn(kSolvers));

} // namespace
} // namespace validation
