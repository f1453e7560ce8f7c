// Water balance of a transient unsaturated run: rain on the surface of a
// column above a water table. The cumulative inflow that the listing reports
// (steps times the sum of all nodal discharges: the rain in, the drainage
// out at the water table) must equal the water added to storage, computed
// from the moisture contents of the initial and final heads.
#include "tests/validation/validation_support.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace validation {
namespace {

struct Rain {
    double depth = 2.0, width = 0.5, K = 0.5, rate = 0.1, T = 2.0;
};

// Water held in the column: the moisture content integrated over the
// elements, linear along each side, as the lumped capacity assumes.
double storage(const Grid& g, const std::vector<double>& theta, double width) {
    double s = 0;
    for (int j = 0; j + 1 < g.ny; ++j)
        s += width * (g.y[j + 1] - g.y[j]) * (theta[j] + theta[j + 1]) / 2;
    return s;
}

struct Balance {
    double inflow = 0;      // last cumulative inflow of the listing
    double stored = 0;      // change of storage
    double drained = 0;     // discharge at the water table at the end time
    double by_capacity = 0; // storage gain as the moisture capacity integrates it
};

struct Scheme {
    int ITHETA = 1; // 1 fully implicit, 0 Crank-Nicolson from the second step
    int INCOR = 1;  // 0 keeps the saved copies in scratch files
};

Balance run(const Rain& c, double dt, int nsolv, Scheme sc = {}) {
    const Soil soil = loam();
    const Grid g = grid(even(0, c.width, 1), even(0, c.depth, 40));
    Input in = unsaturated_run(g, soil, c.K, dt, c.T, {c.T}, nsolv);
    in.ITHETA = sc.ITHETA;
    in.INCOR = sc.INCOR;
    std::vector<double> start;
    for (int j = 0; j < g.ny; ++j) start.push_back(-g.y[j]); // at rest on the water table
    in.nodes += e2e::grid_nodes(g, [&](int, int j) -> e2e::NodeValues {
        const bool table = j == 0, surface = j == g.ny - 1;
        return {table ? 1 : 0, start[j], surface ? c.rate * c.width / 2 : 0.0};
    });
    const Solved s = solve(in, "balance");
    EXPECT_TRUE(ended_normally(s)) << s.run.out << s.run.err;
    Balance b;
    const std::vector<double> cumq = cumulative_inflows(s.listing);
    const results::Step* st = step_at(s, c.T);
    if (cumq.empty() || !st) {
        ADD_FAILURE() << "no cumulative inflow or no print-out at the end time";
        return b;
    }
    b.inflow = cumq.back();
    std::vector<double> before;
    for (double h : start) before.push_back(soil.theta(h));
    b.stored = storage(g, column_theta(g, soil, *st), c.width) - storage(g, before, c.width);
    b.drained = -(st->Q[g.node(0, 0)] + st->Q[g.node(1, 0)]);
    std::vector<double> gain;
    for (int j = 0; j < g.ny; ++j)
        gain.push_back(soil.capacity_gain(start[j], st->P[g.node(0, j)]));
    b.by_capacity = storage(g, gain, c.width);
    return b;
}

class MassBalance : public ::testing::TestWithParam<int> {};

TEST_P(MassBalance, CumulativeInflowEqualsTheStorageGain) {
    const int nsolv = GetParam();
    const Rain c;
    const double rain = c.rate * c.width * c.T;
    const Balance coarse = run(c, 0.04, nsolv);
    const Balance fine = run(c, 0.01, nsolv);
    report("balance: rain volume", nsolv, rain);
    report("balance dt=0.04: cumulative inflow", nsolv, coarse.inflow);
    const auto rel = [&](double a, double b) { return (a - b) / rain; };
    report("balance dt=0.04: (inflow - theta gain) / rain", nsolv,
           rel(coarse.inflow, coarse.stored));
    report("balance dt=0.01: (inflow - theta gain) / rain", nsolv, rel(fine.inflow, fine.stored));
    report("balance dt=0.04: (inflow - capacity gain) / rain", nsolv,
           rel(coarse.inflow, coarse.by_capacity));
    report("balance dt=0.01: (inflow - capacity gain) / rain", nsolv,
           rel(fine.inflow, fine.by_capacity));
    report("balance dt=0.01: drainage at the end / rain rate", nsolv,
           fine.drained / (c.rate * c.width));
    // Some rain has drained through the water table, not all of it.
    EXPECT_GT(fine.inflow, 0.0);
    EXPECT_LT(fine.inflow, rain);
    EXPECT_GT(fine.drained, 0.0);
    // The solver stores water through the moisture capacity, whose table
    // holds the slopes of the retention curve at segment mid-points and is
    // interpolated between them: its integral over a head change is not
    // exactly the change of the tabulated moisture content. Measured against
    // the moisture contents the balance is off by 0.8 % of the rain whatever
    // the step; the bound is 2 %.
    EXPECT_NEAR(rel(fine.inflow, fine.stored), 0.0, 0.02);
    // Against the storage that the capacity itself integrates only the time
    // and space discretisation remain (measured 0.06 % of the rain at a step
    // of 0.04 and 0.03 % at 0.01): bounds of 0.3 % and 0.2 %, and the shorter
    // step must do better.
    EXPECT_NEAR(rel(coarse.inflow, coarse.by_capacity), 0.0, 0.003);
    EXPECT_NEAR(rel(fine.inflow, fine.by_capacity), 0.0, 0.002);
    EXPECT_LT(std::abs(rel(fine.inflow, fine.by_capacity)),
              std::abs(rel(coarse.inflow, coarse.by_capacity)));

    // Crank-Nicolson steps take the discharges at the held nodes as the mean
    // of the two time levels; the balance must close as well as with
    // implicit steps.
    const Balance crank = run(c, 0.01, nsolv, {0, 1});
    report("balance Crank-Nicolson dt=0.01: (inflow - capacity gain) / rain", nsolv,
           rel(crank.inflow, crank.by_capacity));
    EXPECT_NEAR(rel(crank.inflow, crank.by_capacity), 0.0, 0.002);
    // The matrix copies kept in scratch files instead of memory change
    // nothing.
    const Balance scratch = run(c, 0.01, nsolv, {1, 0});
    EXPECT_EQ(scratch.inflow, fine.inflow);
    EXPECT_EQ(scratch.by_capacity, fine.by_capacity);
}

INSTANTIATE_TEST_SUITE_P(Solvers, MassBalance, ::testing::ValuesIn(kSolvers));

} // namespace
} // namespace validation
