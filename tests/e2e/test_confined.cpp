// Confined (linear) runs against closed-form solutions.
#include "tests/support/solved_run.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace e2e {
namespace {

// The value of pi used by the flow formula in the radial test and by the modes of the series
// solution.
const double kPi = 3.141592653589793;

// Every run in this file goes through the solver named by SEEPLINE_SOLVER; tag is passed on to
// solve_with together with the input.
Solved solve(const Input& in, const std::string& tag) {
    return solve_with(SEEPLINE_SOLVER, in, tag);
}

// A strip of nx columns over [0, L] and two rows over [0, 1].
Grid strip(int nx, double L, double ratio = 1.0) {
    // Only the x coordinates vary: ny is fixed at 2, with rows at y = 0 and 1, so each column
    // holds two nodes and the strip has height 1.
    Grid g;
    g.nx = nx;
    g.ny = 2;
    // With ratio r, each gap is r times the one before it, and the first gap is chosen so that the
    // nx - 1 gaps sum to L. For example, nx = 3, L = 10 and r = 2 give dx = 10/3 and gaps of 3.33
    // and 6.67.
    double dx = ratio == 1.0 ? L / (nx - 1) : L * (ratio - 1) / (std::pow(ratio, nx - 1) - 1);
    double x = 0;
    for (int i = 0; i < nx; ++i) {
        g.x.push_back(x);
        x += dx;
        dx *= ratio;
    }
    // Sets the last coordinate to exactly L, so rounding in the running sum cannot shift the end
    // of the strip.
    g.x.back() = L;
    g.y = {0.0, 1.0};
    return g;
}

Input strip_input(const Grid& g) {
    Input in = grid_model(g);
    in.materials = material(1, 1, 0.3, 0);
    return in;
}

TEST(Confined, LinearHeadBetweenTwoPrescribedHeads) {
    const Grid g = strip(11, 10.0);
    Input in = strip_input(g);
    in.nodes = ends_held(g, 10.0, 0.0);
    // The same input is solved with both values of NSOLV, and each must meet the same exact
    // answer.
    for (int nsolv : {0, 1}) {
        in.NSOLV = nsolv;
        const Solved s = solve(in, "linear");
        ASSERT_EQ(s.run.status, 0) << s.run.out << s.run.err;
        ASSERT_EQ(s.steps.size(), 1u);
        const results::Step& st = s.steps[0];
        EXPECT_EQ(st.ISTEP, 0);
        double inflow = 0, outflow = 0;
        for (int i = 0; i < g.nx; ++i)
            for (int j = 0; j < g.ny; ++j) {
                const int n = g.node(i, j);
                // The exact head falls linearly from 10 at x = 0 to 0 at x = 10, and both rows of
                // each column must match it.
                EXPECT_NEAR(st.P[n], 10.0 - g.x[i], 1e-6) << "node " << n;
                if (i == 0) inflow += st.Q[n];
                if (i == g.nx - 1) outflow += st.Q[n];
            }
        // A drop of 10 over a length of 10 is a gradient of 1 across a section of height 1. So the
        // two nodes of each end column together carry 1 in and 1 out.
        EXPECT_NEAR(inflow, 1.0, 1e-6);
        EXPECT_NEAR(outflow, -1.0, 1e-6);
    }
}

TEST(Confined, RadialFlowToAWellFollowsTheLogarithmicProfile) {
    const double r1 = 0.1, r2 = 10.0, h1 = 1.0, h2 = 2.0;
    // A grading of 1.12 puts the short gaps next to the well, where the logarithm bends most. The
    // strip is then shifted so that the radii run from r1 = 0.1 to r2 = 10.
    Grid g = strip(41, r2 - r1, 1.12);
    for (double& x : g.x) x += r1;
    Input in = strip_input(g);
    in.IFLOW = 1;
    in.IHEAD = 1;
    in.nodes = ends_held(g, h1, h2);
    const Solved s = solve(in, "radial");
    ASSERT_EQ(s.run.status, 0) << s.run.out << s.run.err;
    ASSERT_EQ(s.steps.size(), 1u);
    const results::Step& st = s.steps[0];
    double outer = 0;
    for (int i = 0; i < g.nx; ++i) {
        // The logarithmic profile gives h1 at r1 and h2 at r2. P plus the elevation y of the row
        // is compared with it.
        const double exact = h1 + (h2 - h1) * std::log(g.x[i] / r1) / std::log(r2 / r1);
        for (int j = 0; j < g.ny; ++j)
            EXPECT_NEAR(st.P[g.node(i, j)] + g.y[j], exact, 5e-3) << "r = " << g.x[i];
        if (i == g.nx - 1) outer += st.Q[g.node(i, 0)] + st.Q[g.node(i, 1)];
    }
    // The expected flow through the outer column is 2π(h2 - h1)/ln(r2/r1) = 6.283/4.605 ≈ 1.364,
    // and it must match within 1%.
    const double total = 2 * kPi * (h2 - h1) / std::log(r2 / r1);
    EXPECT_NEAR(outer, total, 0.01 * total);
}

// Head in a column [0, 1] with unit diffusivity after the head at x = 0
// rises to 1 at t = 0 (no flow at x = 1).
double column_series(double x, double t) {
    double sum = 0;
    for (int n = 0; n < 200; ++n) {
        // Each k = (2n+1)π/2 gives a mode with zero at x = 0 and zero slope at x = 1; 200 terms
        // are summed.
        const double k = (2 * n + 1) * kPi / 2;
        sum += 2 / k * std::sin(k * x) * std::exp(-k * k * t);
    }
    return 1.0 - sum;
}

double column_error(int ITHETA) {
    const Grid g = strip(41, 1.0);
    Input in = strip_input(g);
    in.materials = material(1, 1, 0.3, 1);
    in.KSTAGE = -1;
    in.ITHETA = ITHETA;
    // DT = DTMAX = 0.0025 takes 40 equal steps to TMAX = 0.1. Besides the first step, only the
    // step at 0.1 is written.
    in.DT = 0.0025;
    in.DTMAX = 0.0025;
    in.TMAX = 0.1;
    in.NT = 1;
    in.TPRINT = {0.1};
    // Column 0 is held (kode 1) at head 1, and every other node starts free at 0: the jump that
    // the series solution describes.
    in.nodes = grid_nodes(g, [](int i, int) -> NodeValues {
        return {i == 0 ? 1 : 0, i == 0 ? 1.0 : 0.0};
    });
    const Solved s = solve(in, "column");
    EXPECT_EQ(s.run.status, 0) << s.run.out << s.run.err;
    if (s.steps.size() != 2) {
        ADD_FAILURE() << "expected the first step and the step at 0.1";
        // A run with the wrong number of steps returns 1e9, which fails every bound in the test
        // below.
        return 1e9;
    }
    const results::Step& last = s.steps[1];
    EXPECT_NEAR(last.TIME, 0.1, 1e-12);
    double worst = 0;
    for (int i = 0; i < g.nx; ++i)
        worst = std::max(worst, std::abs(last.P[g.node(i, 0)] - column_series(g.x[i], 0.1)));
    return worst;
}

TEST(Confined, TransientColumnMatchesTheSeriesSolution) {
    const double implicit = column_error(1);
    const double crank_nicolson = column_error(0);
    EXPECT_LT(implicit, 0.02);
    EXPECT_LT(crank_nicolson, 0.01);
    // Crank–Nicolson must stay within its tighter bound and also beat the implicit scheme on the
    // same grid and time step.
    EXPECT_LT(crank_nicolson, implicit);
}

} // namespace
} // namespace e2e
