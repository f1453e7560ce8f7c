// Unconfined and unsaturated runs: free surface, seepage faces, infiltration.
#include "tests/support/solved_run.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace e2e {
namespace {

Solved solve(const Input& in, const std::string& tag) {
    return solve_with(SEEPLINE_SOLVER, in, tag);
}

// A steep but smooth retention curve: (moisture content, suction) and
// (moisture content, relative conductivity).
std::string soil_tables() {
    return pairs({0.05, 1e-6, 0.10, 1e-4, 0.20, 1e-3, 0.30, 0.02, 0.38, 0.3, 0.40, 1.0}) +
           pairs({0.05, 10.0, 0.10, 1.0, 0.20, 0.5, 0.30, 0.2, 0.38, 0.05, 0.40, 0.0});
}

// Rectangular dam of length L between reservoirs H1 and H2, with a seepage
// face above the downstream water.
Input dam(const Grid& g, double H1, double H2, int nsolv) {
    Input in = grid_model(g);
    in.title = "RECTANGULAR DAM";
    in.IFLOW = 2;
    in.ICONF = 0;
    in.IHEAD = 1;
    in.ITABLE = 0;
    in.ITMAX0 = 200;
    in.TOL = 1e-4;
    in.NSOLV = nsolv;
    in.PCGTOL = 1e-12;
    in.NTKR = {6};
    in.NTPH = {6};
    in.materials = material(1, 1, 0.4, 0, 0.05) + soil_tables();
    const int last = g.nx - 1;
    for (int j = 0; j < g.ny; ++j)
        if (g.y[j] > H2 + 1e-9) {
            in.boundary_groups += I(g.node(last, j), 10) + F(0, 10) + "\n";
            ++in.NSF;
        }
    in.nodes = grid_nodes(g, [&](int i, int j) {
        NodeValues v{0, H1 + (H2 - H1) * g.x[i] / g.x[last]};
        if (i == 0 && g.y[j] <= H1 + 1e-9) v.kode = 1;
        if (i == last) v.kode = g.y[j] <= H2 + 1e-9 ? 1 : -2;
        if (i == 0) v.head = H1;
        if (i == last) v.head = H2;
        return v;
    });
    return in;
}

TEST(Unconfined, DamDischargeMatchesTheDupuitFormula) {
    const double L = 10, H1 = 10, H2 = 2;
    const Grid g = uniform_grid(21, L, 25, 12);
    const double exact = (H1 * H1 - H2 * H2) / (2 * L);
    for (int nsolv : {0, 1}) {
        const Solved s = solve(dam(g, H1, H2, nsolv), "dam");
        ASSERT_EQ(s.run.status, 0) << s.run.out << s.run.err;
        ASSERT_EQ(s.steps.size(), 1u) << s.run.out;
        double inflow = 0;
        for (int j = 0; j < g.ny; ++j) inflow += s.steps[0].Q[g.node(0, j)];
        EXPECT_NEAR(inflow, exact, 0.05 * exact) << "NSOLV = " << nsolv;
        EXPECT_NE(read_file(s.dir + "/fort.110").find("NOMARL"), std::string::npos);
    }
}

} // namespace
} // namespace e2e
