// Steady confined flow to a fully penetrating well in an axisymmetric
// section: Thiem's logarithmic head profile and discharge
// Q = 2 pi K b (h2 - h1) / ln(r2 / r1).
#include "tests/validation/validation_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace validation {
namespace {

struct Aquifer {
    double r1 = 0.1, r2 = 50, b = 4, K = 3, h1 = 10, h2 = 12;
    double head(double r) const { return h1 + (h2 - h1) * std::log(r / r1) / std::log(r2 / r1); }
    double discharge() const { return 2 * kPi * K * b * (h2 - h1) / std::log(r2 / r1); }
};

struct Measured {
    double head_error = 0; // largest |total head - Thiem| at the nodes
    double q_error = 0;    // relative error of the discharge at the outer edge
    double balance = 0;    // (inner + outer discharge) / exact
    double v_error = 0;    // largest relative error of the element radial flux
    double v_axial = 0;    // largest |axial flux|
    double lr = 0;         // log-spacing ln(rho) of the grid
};

Measured run(const Aquifer& a, int intervals, int nsolv) {
    // Radii graded geometrically, as the logarithmic profile wants.
    const double ratio = std::pow(a.r2 / a.r1, 1.0 / intervals);
    const Grid g = grid(graded(a.r1, a.r2, intervals, ratio), even(0, a.b, 2));
    Input in = e2e::grid_model(g);
    in.title = "RADIAL FLOW TO A WELL";
    in.IFLOW = 1;
    in.IHEAD = 1;
    in.NSOLV = nsolv;
    in.PCGTOL = kPcgTol;
    in.materials = e2e::material(a.K, a.K, 0.3, 0);
    in.nodes = e2e::grid_nodes(g, [&](int i, int) -> e2e::NodeValues {
        return {i == 0 || i == g.nx - 1 ? 1 : 0, i == g.nx - 1 ? a.h2 : a.h1};
    });
    const Solved s = solve(in, "radial");
    EXPECT_TRUE(ended_normally(s)) << s.run.out << s.run.err;
    Measured m;
    if (s.steps.size() != 1) {
        ADD_FAILURE() << "one steady step expected";
        m.head_error = m.q_error = 1e9;
        return m;
    }
    const results::Step& st = s.steps[0];
    for (int i = 0; i < g.nx; ++i)
        for (int j = 0; j < g.ny; ++j) {
            const int n = g.node(i, j);
            m.head_error = std::max(m.head_error, std::abs(st.P[n] + g.y[j] - a.head(g.x[i])));
        }
    // Darcy flux at the element centre radius, towards the well.
    for (int e = 1; e <= g.elements(); ++e) {
        const int i = (e - 1) / (g.ny - 1);
        const double rc = (g.x[i] + g.x[i + 1]) / 2;
        const double v = -a.K * (a.h2 - a.h1) / (rc * std::log(a.r2 / a.r1));
        m.v_error = std::max(m.v_error, std::abs(st.VX[e] / v - 1));
        m.v_axial = std::max(m.v_axial, std::abs(st.VY[e]));
    }
    m.lr = std::log(ratio);
    const double outer = column_discharge(g, st, g.nx - 1);
    const double inner = column_discharge(g, st, 0);
    m.q_error = (outer - a.discharge()) / a.discharge();
    m.balance = (outer + inner) / a.discharge();
    return m;
}

class RadialFlow : public ::testing::TestWithParam<int> {};

TEST_P(RadialFlow, HeadsAndDischargeFollowThiem) {
    const int nsolv = GetParam();
    const Aquifer a;
    const Measured coarse = run(a, 20, nsolv);
    const Measured fine = run(a, 40, nsolv);
    report("radial 20 intervals: max |head - Thiem|", nsolv, coarse.head_error);
    report("radial 40 intervals: max |head - Thiem|", nsolv, fine.head_error);
    report("radial 20 intervals: (Q - Thiem) / Thiem", nsolv, coarse.q_error);
    report("radial 40 intervals: (Q - Thiem) / Thiem", nsolv, fine.q_error);
    report("radial 40 intervals: (Q in + Q out) / Thiem", nsolv, fine.balance);
    // On a geometric radius grid every element spans the same ln(r2/r1)/n,
    // so the linear elements (radius weight at the sub-triangle centroids,
    // whose mean is the exact mean radius) carry the same flux with the Thiem
    // heads: the nodal heads are exact. What remains (measured 1.3e-7 of a head
    // drop of 2) is the 7-digit rounding of the radii in the input columns
    // and the unequal centroid radii of the two triangles of each element.
    EXPECT_LT(fine.head_error, 1e-6);
    EXPECT_LT(coarse.head_error, 1e-6);
    // The discharge is the element flux K b rbar (h2 - h) / dr, which exceeds
    // the exact one by the factor (1 + rho) ln(rho) / (2 (rho - 1)), that is
    // 1 + ln(rho)^2 / 12 to leading order, rho = (r2/r1)^(1/n): second order.
    for (const auto& [m, n] : {std::pair{coarse, 20}, std::pair{fine, 40}}) {
        const double lr = std::log(a.r2 / a.r1) / n;
        EXPECT_NEAR(m.q_error, lr * lr / 12, 0.05 * lr * lr / 12) << n << " intervals";
    }
    EXPECT_LT(std::abs(fine.q_error), 3e-3);
    // The element flux is the secant slope of the heads, which belongs to the
    // logarithmic mean radius of the element, not its centre: relative error
    // (arithmetic / logarithmic mean - 1), ln(rho)^2 / 12 to leading order.
    report("radial 40 intervals: max rel. error of element flux", nsolv, fine.v_error);
    report("radial 40 intervals: max |axial flux|", nsolv, fine.v_axial);
    EXPECT_NEAR(fine.v_error, fine.lr * fine.lr / 12, 0.05 * fine.lr * fine.lr / 12);
    EXPECT_NEAR(coarse.v_error, coarse.lr * coarse.lr / 12, 0.05 * coarse.lr * coarse.lr / 12);
    // Over each vertical the total head is uniform but for the unequal
    // centroid radii of the two triangles of each element and rounding
    // (measured axial flux 4e-9); the radial flux is at least 0.019.
    EXPECT_LT(fine.v_axial, 1e-6);
    // Steady flow: the well takes what the outer edge gives, to rounding.
    EXPECT_NEAR(fine.balance, 0.0, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Solvers, RadialFlow, ::testing::ValuesIn(kSolvers));

} // namespace
} // namespace validation
