// Transient confined flow in a column closed at one end after the head at
// the other end rises by a step: the diffusion equation with the
// Fourier-series solution
//   h = dH [1 - sum 4/((2n+1) pi) sin((2n+1) pi x / 2L) exp(-(2n+1)^2 pi^2 D t / 4L^2)],
// D = K / Ss.
#include "tests/validation/validation_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace validation {
namespace {

struct Column {
    double L = 5, K = 1, Ss = 0.2, dH = 2;
    double D() const { return K / Ss; }
    double head(double x, double t) const {
        double sum = 0;
        for (int n = 0; n < 400; ++n) {
            const double m = (2 * n + 1) * kPi / 2;
            sum += 2 / m * std::sin(m * x / L) * std::exp(-m * m * D() * t / (L * L));
        }
        return dH * (1 - sum);
    }
};

// Print-out times: dimensionless times D t / L^2 of 0.05 (diffusion length
// a fifth of the column, steep profile) and 0.3 (the head at the closed end
// has risen by 40 % of the step).
const std::vector<double> kTimes{0.25, 1.5};

struct Errors {
    std::vector<double> at; // largest |h - series| at each print-out time
};

Errors run(const Column& c, int ITHETA, double DT, int nsolv) {
    const Grid g = grid(even(0, c.L, 40), even(0, 1, 1));
    Input in = e2e::grid_model(g);
    in.title = "DIFFUSION IN A CONFINED COLUMN";
    in.KSTAGE = -1;
    in.ITHETA = ITHETA;
    in.NSOLV = nsolv;
    in.PCGTOL = kPcgTol;
    in.DT = DT;
    in.DTMAX = DT;
    in.TMAX = kTimes.back();
    in.NT = static_cast<int>(kTimes.size());
    in.TPRINT = kTimes;
    in.materials = e2e::material(c.K, c.K, 0.3, c.Ss);
    in.nodes = e2e::grid_nodes(g, [&](int i, int) -> e2e::NodeValues {
        return {i == 0 ? 1 : 0, i == 0 ? c.dH : 0};
    });
    const Solved s = solve(in, "diffusion");
    EXPECT_TRUE(ended_normally(s)) << s.run.out << s.run.err;
    Errors e;
    for (double t : kTimes) {
        const results::Step* st = step_at(s, t);
        if (!st) {
            ADD_FAILURE() << "no print-out at t = " << t;
            e.at.push_back(1e9);
            continue;
        }
        double worst = 0;
        for (int i = 0; i < g.nx; ++i)
            for (int j = 0; j < g.ny; ++j)
                worst = std::max(worst, std::abs(st->P[g.node(i, j)] - c.head(g.x[i], t)));
        e.at.push_back(worst);
    }
    return e;
}

class Diffusion : public ::testing::TestWithParam<int> {};

TEST_P(Diffusion, ColumnFollowsTheSeriesSolution) {
    const int nsolv = GetParam();
    const Column c;
    const double dt = 0.025;
    const Errors implicit = run(c, 1, dt, nsolv);
    const Errors implicit_half = run(c, 1, dt / 2, nsolv);
    const Errors crank = run(c, 0, dt, nsolv);
    for (std::size_t k = 0; k < kTimes.size(); ++k) {
        const std::string t = " t=" + std::to_string(kTimes[k]).substr(0, 4);
        report("diffusion implicit dt:   max |h - series|" + t, nsolv, implicit.at[k]);
        report("diffusion implicit dt/2: max |h - series|" + t, nsolv, implicit_half.at[k]);
        report("diffusion Crank-Nicolson: max |h - series|" + t, nsolv, crank.at[k]);
    }
    // Fully implicit steps are first order in time: D dt / dx^2 = 8 here, and
    // the error, a few thousandths of the head step dH = 2 early on, is
    // dominated by the time step. Tolerances leave a factor of about 2.
    EXPECT_LT(implicit.at[0], 0.04);
    EXPECT_LT(implicit.at[1], 0.02);
    // Halving the step halves a first-order error; 0.7 leaves room for the
    // part of the error that belongs to the mesh (second order in dx).
    for (std::size_t k = 0; k < kTimes.size(); ++k)
        EXPECT_LT(implicit_half.at[k], 0.7 * implicit.at[k]) << "t = " << kTimes[k];
    // Crank-Nicolson is second order once the step has been smoothed by the
    // first, implicit step: well below the implicit error of the same step.
    EXPECT_LT(crank.at[1], 0.5 * implicit.at[1]);
    EXPECT_LT(crank.at[1], 5e-3);
}

INSTANTIATE_TEST_SUITE_P(Solvers, Diffusion, ::testing::ValuesIn(kSolvers));

} // namespace
} // namespace validation
