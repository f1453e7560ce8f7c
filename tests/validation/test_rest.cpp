// A model at rest must stay at rest: uniform head in a horizontal aquifer
// and a hydrostatic column in a vertical section, run through transient
// steps. The iterative solver then starts every solve from the solution;
// with zero heads its start residual is exactly zero.
#include "tests/validation/validation_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace validation {
namespace {

struct Rest {
    int IFLOW;
    int ICONF;
    double level; // total head everywhere
};

class AtRest : public ::testing::TestWithParam<int> {};

TEST_P(AtRest, HeadsStayAndNoWaterMoves) {
    const int nsolv = GetParam();
    for (const Rest r : {Rest{0, 1, 5.0}, Rest{0, 1, 0.0}, Rest{2, 0, 1.0}}) {
        const Soil soil = loam();
        const Grid g = grid(even(0, 1, 2), even(0, 3, 6));
        Input in = unsaturated_run(g, soil, 1.0, 0.1, 0.5, {0.5}, nsolv);
        in.IFLOW = r.IFLOW;
        in.ICONF = r.ICONF;
        in.materials = e2e::material(1, 1, soil.porosity, 0.01, soil.ph[0]) + e2e::pairs(soil.kr) +
                       e2e::pairs(soil.ph);
        in.nodes += e2e::grid_nodes(g, [&](int i, int j) -> e2e::NodeValues {
            return {i == 0 && j == 0 ? 1 : 0, r.IFLOW == 0 ? r.level : r.level - g.y[j]};
        });
        const Solved s = solve(in, "rest");
        ASSERT_TRUE(ended_normally(s)) << "IFLOW " << r.IFLOW << s.run.out << s.run.err;
        const results::Step* st = step_at(s, 0.5);
        ASSERT_NE(st, nullptr);
        double dh = 0, q = 0;
        for (int i = 0; i < g.nx; ++i)
            for (int j = 0; j < g.ny; ++j) {
                const int n = g.node(i, j);
                const double p = r.IFLOW == 0 ? r.level : r.level - g.y[j];
                dh = std::max(dh, std::abs(st->P[n] - p));
                q = std::max(q, std::abs(st->Q[n]));
            }
        const std::string tag = "rest IFLOW=" + std::to_string(r.IFLOW) + " level " +
                                std::to_string(r.level).substr(0, 3);
        report(tag + ": max |head change|", nsolv, dh);
        report(tag + ": max |discharge|", nsolv, q);
        // Rest is an exact solution of the discrete equations; only rounding
        // of sums of terms of order one may move it.
        EXPECT_LT(dh, 1e-12) << "IFLOW " << r.IFLOW;
        EXPECT_LT(q, 1e-12) << "IFLOW " << r.IFLOW;
        // A zero start residual is a solve that has converged at once.
        if (nsolv == 1 && r.level == 0.0) {
            EXPECT_NE(s.listing.find(" *** SUCCESS TO CONVERGENCE IN SOLVER -- IT =    1    "
                                     "EPSX=  0.0000000D+00"),
                      std::string::npos);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Solvers, AtRest, ::testing::ValuesIn(kSolvers));

} // namespace
} // namespace validation
