// Soil-surface nodes under infiltration and evaporation, head boundaries that
// fall dry and come back, and seepage faces switching on and off.
#include "tests/nonlinear/nonlinear_support.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace e2e::nl {
namespace {

Input timed(Input in) {
    in.DT = 0.01;
    in.DMUL = 1.5;
    in.DTMAX = 0.5;
    in.TMAX = 8.0;
    in.TPRINT = {0.1, 0.5, 1.0, 2.0, 4.0, 8.0};
    in.NT = 6;
    return in;
}

double top_sum(const Column& col, const results::Step& st) {
    return st.Q[col.top(0)] + st.Q[col.top(1)];
}
double bottom_sum(const Column& col, const results::Step& st) {
    return st.Q[col.g.node(0, 0)] + st.Q[col.g.node(1, 0)];
}

// Rain at five times the saturated conductivity ponds the surface at once;
// when the rate drops below the conductivity the held nodes draw more than
// the rain brings and go back to flux control at the new rate.
TEST(Surface, PondingHoldsTheSurfaceAtZeroUntilTheRainFallsBelowWhatTheSoilTakes) {
    const Column col;
    const Solved s = solve(timed(col.input(5, -10.0, {0, 5, 1, 5, 1.01, 0.9, 8, 0.9})), "ponding");
    ASSERT_EQ(s.run.status, 0) << s.run.out << s.run.err;
    ASSERT_EQ(s.steps.size(), 7u) << s.run.out;
    for (const results::Step& st : s.steps)
        for (int i = 0; i < 2; ++i) {
            const int n = col.top(i);
            if (st.TIME <= 1.0) {
                EXPECT_EQ(st.KODE[n], 4) << "time " << st.TIME;
                EXPECT_EQ(st.P[n], 0.0);
                EXPECT_GT(st.Q[n], 0.0);
                EXPECT_LE(st.Q[n], 5 * 0.5);
            } else {
                EXPECT_EQ(st.KODE[n], -4) << "time " << st.TIME;
                EXPECT_EQ(st.Q[n], 0.9 * 0.5);
                EXPECT_LT(st.P[n], 0.0);
            }
        }
    // Ponded and saturated throughout: unit gradient, inflow = conductivity.
    EXPECT_NEAR(top_sum(col, s.steps[3]), 1.0, 1e-6);
    EXPECT_NEAR(bottom_sum(col, s.steps[3]), -1.0, 1e-6);
    EXPECT_NEAR(bottom_sum(col, s.steps.back()), -0.9, 1e-4);
    const std::string list = s.listing();
    const std::vector<double> qpot = values_after(list, " POTENTIAL SURFACE FLUX =");
    ASSERT_FALSE(qpot.empty());
    EXPECT_EQ(qpot.front(), 5.0);
    EXPECT_EQ(qpot.back(), 0.9);
    for (double p : values_after(list, " MINIMUM SURFACE PRESSURE HEAD =")) EXPECT_EQ(p, -10.0);
    EXPECT_EQ(lines_of(s.status()).back(), "NOMARL, 0.0  ,0  ");
}

// Light rain never ponds: the surface stays under flux control at the full
// rate, and the water table drains what comes in.
TEST(Surface, LightRainStaysUnderFluxControl) {
    const Column col;
    const Solved s = solve(timed(col.input(0.2, -10.0)), "light_rain");
    ASSERT_EQ(s.run.status, 0) << s.run.out << s.run.err;
    ASSERT_EQ(s.steps.size(), 7u) << s.run.out;
    for (const results::Step& st : s.steps)
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(st.KODE[col.top(i)], -4);
            EXPECT_EQ(st.Q[col.top(i)], 0.1);
            EXPECT_LT(st.P[col.top(i)], 0.0);
        }
    EXPECT_NEAR(bottom_sum(col, s.steps.back()), -0.2, 1e-4);
}

// Evaporation at more than the soil can lift: the surface dries until it
// is held at PIMAX, and a node under flux control never loses more than the
// potential rate.
TEST(Surface, EvaporationDriesTheSurfaceDownToPimax) {
    const Column col;
    const double QPOT = -0.5, PIMAX = -3.0, qstar = QPOT * 0.5;
    const Solved s = solve(timed(col.input(QPOT, PIMAX)), "evaporation");
    ASSERT_EQ(s.run.status, 0) << s.run.out << s.run.err;
    ASSERT_EQ(s.steps.size(), 7u) << s.run.out;
    for (const results::Step& st : s.steps)
        for (int i = 0; i < 2; ++i) {
            const int n = col.top(i);
            if (st.KODE[n] == -4) {
                EXPECT_GE(st.Q[n], qstar) << "time " << st.TIME;
                EXPECT_LE(st.Q[n], 0.0);
                EXPECT_GT(st.P[n], PIMAX);
            } else {
                EXPECT_EQ(st.KODE[n], 4) << "time " << st.TIME;
                EXPECT_EQ(st.P[n], PIMAX);
                EXPECT_GT(st.Q[n], qstar);
                EXPECT_LT(st.Q[n], 0.0);
            }
        }
    EXPECT_EQ(s.steps[0].KODE[col.top(0)], -4);
    EXPECT_EQ(s.steps.back().KODE[col.top(0)], 4);
    EXPECT_EQ(s.steps.back().KODE[col.top(1)], 4);
    // Steady upward flow: the water table supplies what the surface loses.
    const results::Step& last = s.steps.back();
    EXPECT_GT(bottom_sum(col, last), 0.0);
    EXPECT_NEAR(bottom_sum(col, last) + top_sum(col, last), 0.0, 1e-6);
}

// A section 4 wide and 2 high: its left side follows a river whose level
// falls from 1.8 to 0.3 and rises again, its right side is a seepage face
// above a drain at the foot. With `surface` the top nodes are surface nodes
// (no rain), so a dry river node waits under flux control instead of being
// closed.
struct River {
    Grid g = grid(9, 4.0, 9, 2.0);
    std::vector<double> table = {0, 1.8, 1, 0.3, 2, 1.8};
    double level(double t) const { return t <= 1 ? 1.8 - 1.5 * t : 0.3 + 1.5 * (t - 1); }
    Input input(bool surface) const {
        Input in = unconfined(g);
        in.title = "FALLING AND RISING RIVER";
        in.materials = material(20, 20, 0.4, 0.001, 0.05) +
                       pairs({0.05, 0.01, 0.2, 0.2, 0.4, 1.0}) +
                       pairs({0.05, 5.0, 0.2, 2.0, 0.4, 0.0});
        in.NTKR = {3};
        in.NTPH = {3};
        in.KSTAGE = -1;
        in.ITMAX = 40;
        in.TOL = 1e-5;
        in.DT = in.DTMAX = 0.25;
        in.TMAX = 2.0;
        in.NT = 8;
        for (int k = 1; k <= 8; ++k) in.TPRINT.push_back(0.25 * k);
        const int right = g.nx - 1;
        for (int j = 2; j < g.ny; ++j) {
            in.boundary_groups += I(g.node(right, j), 10) + F(0, 10) + "\n";
            ++in.NSF;
        }
        if (surface) {
            in.NINF = g.nx;
            in.boundary_groups += F(0, 10) + F(-10, 10) + "\n";
            for (int i = 0; i < g.nx; ++i) {
                in.boundary_groups += I(g.node(i, g.ny - 1), 10);
                if (i % 7 == 6 || i + 1 == g.nx) in.boundary_groups += "\n";
            }
        }
        in.NBH = 1;
        in.NNBH = g.ny;
        const int rows = static_cast<int>(table.size() / 2);
        in.NTBH = rows;
        in.boundary_groups += I(g.ny, 5) + "\n";
        for (int j = 0; j < g.ny; ++j) {
            in.boundary_groups += I(g.node(0, j), 10);
            if (j % 7 == 6 || j + 1 == g.ny) in.boundary_groups += "\n";
        }
        in.boundary_groups += I(rows, 5) + "\n" + pairs(table);
        in.nodes += grid_nodes(g, [&](int i, int j) {
            NodeValues v{0, 1.8 - 0.6 * g.x[i] / 4.0 - g.y[j]};
            if (i == 0) v.kode = 1;
            if (i == right && j >= 2) v.kode = -2;
            if (surface && j == g.ny - 1 && i > 0 && i < right) v.kode = -4;
            return v;
        });
        return in;
    }
};

TEST(Boundaries, RiverNodesFallDryAndComeBackWhileTheSeepageFaceFollows) {
    const River river;
    const Grid& g = river.g;
    for (bool surface : {false, true}) {
        const Solved s = solve(river.input(surface), "river");
        ASSERT_EQ(s.run.status, 0) << s.run.out << s.run.err;
        ASSERT_EQ(s.steps.size(), 8u) << s.run.out;
        std::vector<int> dry_river, wet_face;
        for (const results::Step& st : s.steps) {
            const double H = river.level(st.TIME - 0.125);
            int dry = 0, wet = 0;
            for (int j = 0; j < g.ny; ++j) {
                const int n = g.node(0, j);
                if (g.y[j] <= H) {
                    EXPECT_EQ(st.KODE[n], 3) << "node " << n << " time " << st.TIME;
                    EXPECT_NEAR(st.P[n], H - g.y[j], 1e-12);
                } else {
                    ++dry;
                    EXPECT_EQ(st.KODE[n], surface ? -4 : -2) << "node " << n << " time " << st.TIME;
                    EXPECT_EQ(st.Q[n], 0.0);
                }
            }
            for (int j = 2; j < g.ny; ++j) {
                const int n = g.node(g.nx - 1, j);
                if (face_is_open(st, n)) ++wet;
            }
            dry_river.push_back(dry);
            wet_face.push_back(wet);
        }
        EXPECT_EQ(dry_river, (std::vector<int>{2, 4, 5, 7, 7, 5, 4, 2}));
        // Draining while the river is high, closed at its lowest, open again.
        EXPECT_GE(wet_face[0], 1);
        EXPECT_EQ(wet_face[4], 0);
        EXPECT_GE(wet_face[7], 1);
        EXPECT_EQ(lines_of(s.status()).back(), "NOMARL, 0.0  ,0  ");
    }
}

// A river table that stops at time 1 of a run to time 2 is extrapolated
// from its last two rows, as such tables always are; the run names it once,
// at the first step past its end.
TEST(Boundaries, ATableThatEndsBeforeTheRunIsNamedOnce) {
    River full, short_table;
    short_table.table = {0, 1.8, 1, 0.3};
    const std::string note = "the head table of boundary 1 ends at time 1 but is looked up at "
                             "time 1.125: its last two rows are extrapolated";
    const Solved s = solve(short_table.input(false), "short_river");
    ASSERT_EQ(s.run.status, 0) << s.run.out << s.run.err;
    EXPECT_EQ(s.run.err, "seepage_solver: warning: " + note + "\n");
    const std::string listing = s.listing();
    const std::string line = " ***** WARNING: " + note + "\n";
    const auto at = listing.find(line);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(listing.find("WARNING", at + line.size()), std::string::npos);
    const Solved f = solve(full.input(false), "full_river");
    ASSERT_EQ(f.run.status, 0) << f.run.err;
    EXPECT_EQ(f.run.err, "");
    EXPECT_EQ(f.listing().find("WARNING"), std::string::npos);
}

} // namespace
} // namespace e2e::nl
