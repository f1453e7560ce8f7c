// Infiltration into a dry soil column from a surface held near saturation.
// No closed form covers a tabulated soil, so the reference is the solver's
// own run on a mesh and time step four times finer; the coarse and medium
// runs must converge toward it.
#include "tests/validation/validation_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace validation {
namespace {

struct Infiltration {
    double depth = 2.0, K = 1.0, top = -0.1, initial = -3.0, T = 0.25;
};

struct Profile {
    std::vector<double> y, head, theta;
    double front = 0; // depth below the surface where theta crosses mid-way
};

// Depth at which the moisture content, walking down from the surface, first
// falls below the mean of the surface and initial values.
double front_depth(const Profile& p, double mid) {
    for (int j = static_cast<int>(p.y.size()) - 1; j > 0; --j)
        if (p.theta[j] >= mid && p.theta[j - 1] < mid) {
            const double f = (p.theta[j] - mid) / (p.theta[j] - p.theta[j - 1]);
            return p.y.back() - (p.y[j] + f * (p.y[j - 1] - p.y[j]));
        }
    return -1;
}

Profile run(const Infiltration& c, int cells, double dt, int nsolv) {
    const Soil soil = loam();
    const Grid g = grid(even(0, 0.1, 1), even(0, c.depth, cells));
    Input in = unsaturated_run(g, soil, c.K, dt, c.T, {c.T}, nsolv);
    in.nodes += e2e::grid_nodes(g, [&](int, int j) -> e2e::NodeValues {
        const bool surface = j == g.ny - 1;
        return {surface ? 1 : 0, surface ? c.top : c.initial};
    });
    const Solved s = solve(in, "infiltration");
    EXPECT_TRUE(ended_normally(s)) << s.run.out << s.run.err;
    Profile p;
    const results::Step* st = step_at(s, c.T);
    if (!st) {
        ADD_FAILURE() << "no print-out at the end time";
        return p;
    }
    p.y = g.y;
    for (int j = 0; j < g.ny; ++j) p.head.push_back(st->P[g.node(0, j)]);
    p.theta = column_theta(g, soil, *st);
    p.front = front_depth(p, (soil.theta(c.top) + soil.theta(c.initial)) / 2);
    return p;
}

// Largest difference of moisture content from the reference at the nodes of
// the coarser profile (the meshes are nested).
double theta_error(const Profile& p, const Profile& ref) {
    const std::size_t step = (ref.y.size() - 1) / (p.y.size() - 1);
    double worst = 0;
    for (std::size_t j = 0; j < p.y.size(); ++j)
        worst = std::max(worst, std::abs(p.theta[j] - ref.theta[j * step]));
    return worst;
}

class Infiltrating : public ::testing::TestWithParam<int> {};

TEST_P(Infiltrating, CoarseProfilesConvergeToTheFineReference) {
    const int nsolv = GetParam();
    const Infiltration c;
    const Profile coarse = run(c, 40, 0.005, nsolv);
    const Profile medium = run(c, 80, 0.0025, nsolv);
    const Profile ref = run(c, 160, 0.00125, nsolv);
    ASSERT_FALSE(coarse.y.empty() || medium.y.empty() || ref.y.empty());
    report("infiltration reference front depth", nsolv, ref.front);
    report("infiltration coarse: front - reference", nsolv, coarse.front - ref.front);
    report("infiltration medium: front - reference", nsolv, medium.front - ref.front);
    report("infiltration coarse: max |theta - reference|", nsolv, theta_error(coarse, ref));
    report("infiltration medium: max |theta - reference|", nsolv, theta_error(medium, ref));
    // The front must have entered the column and stayed inside it.
    EXPECT_GT(ref.front, 0.2 * c.depth);
    EXPECT_LT(ref.front, 0.8 * c.depth);
    // Front position: the coarse run (element 0.05, step 0.005) lags the
    // reference by 0.033 and the medium run by 0.013, an error roughly
    // proportional to the step. Bound: one coarse element, and halving the
    // step and element must cut the lag to at most 0.6 of itself (0.5 for a
    // first-order error, plus the reference's own error).
    EXPECT_LT(std::abs(coarse.front - ref.front), 0.05);
    EXPECT_LT(std::abs(medium.front - ref.front), 0.6 * std::abs(coarse.front - ref.front));
    // Moisture profile: near the steep front a lag of a fraction of an
    // element shows as a local moisture error (measured 0.020 coarse, 0.009
    // medium, against a jump of 0.26 across the front). Bound: twice the
    // coarse figure, and the same convergence as the front.
    EXPECT_LT(theta_error(coarse, ref), 0.04);
    EXPECT_LT(theta_error(medium, ref), 0.6 * theta_error(coarse, ref));
}

INSTANTIATE_TEST_SUITE_P(Solvers, Infiltrating, ::testing::ValuesIn(kSolvers));

} // namespace
} // namespace validation
