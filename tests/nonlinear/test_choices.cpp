// Cases the rules leave open, decided as a user would expect: a rate table
// of one row is a constant rate, seepage faces that first appear at the
// steady-to-nonsteady switch switch on and off like the others, and a node
// that loses its last active element stops the run with a message naming it.
#include "tests/nonlinear/nonlinear_support.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace e2e::nl {
namespace {

TEST(Choices, OneRowRateTableIsAConstantRate) {
    const Column col;
    // The input rate would pond the column; the table's single rate does not.
    Input in = col.input(5.0, -10.0, {0.0, 0.2});
    in.DT = 0.1;
    in.DMUL = 2;
    in.DTMAX = 1;
    in.TMAX = 4;
    in.NT = 2;
    in.TPRINT = {1, 4};
    const Solved s = solve(in, "one_row");
    ASSERT_EQ(s.run.status, 0) << s.run.out << s.run.err;
    ASSERT_EQ(s.steps.size(), 3u);
    for (const results::Step& st : s.steps)
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(st.KODE[col.top(i)], -4);
            EXPECT_EQ(st.Q[col.top(i)], 0.2 * 0.5);
        }
    for (double q : values_after(s.listing(), " POTENTIAL SURFACE FLUX =")) EXPECT_EQ(q, 0.2);
}

// A section at rest under a river held at 1.8 on its left; at the switch to
// the nonsteady analysis its right side, closed so far, becomes a seepage
// face from 0.5 up.
struct NewFaces {
    Grid g = grid(9, 4.0, 9, 2.0);
    Input input() const {
        Input in = unconfined(g);
        in.title = "FACES OF THE SECOND STAGE";
        in.materials = material(1, 1, 0.4, 0.001, 0.05) + pairs({0.05, 0.01, 0.2, 0.2, 0.4, 1.0}) +
                       pairs({0.05, 5.0, 0.2, 2.0, 0.4, 0.0});
        in.NTKR = {3};
        in.NTPH = {3};
        in.KSTAGE = 0;
        in.ITMAX = 40;
        in.ITMAX0 = 40;
        in.TOL = 1e-6;
        in.NVAR = g.ny;
        in.DT = 0.02;
        in.DMUL = 1.5;
        in.DTMAX = 0.5;
        in.TMAX = 4.0;
        in.NT = 4;
        in.TPRINT = {0.02, 0.5, 1.0, 4.0};
        in.nodes += grid_nodes(g, [&](int i, int j) -> NodeValues {
            return {i == 0 ? 1 : 0, 1.8 - g.y[j]};
        });
        const int right = g.nx - 1;
        in.stages = I(g.ny - 2, 5) + I(g.ny - 2, 5) + "\n";
        for (int j = 2; j < g.ny; ++j) in.stages += I(g.node(right, j), 10) + F(0, 10) + "\n";
        for (int j = 2; j < g.ny; ++j)
            in.stages +=
                I(g.node(right, j), 10) + I(-2, 10) + F(1.8 - g.y[j], 10) + F(0, 10) + "\n";
        in.stages += "\n";
        return in;
    }
    int face(int j) const { return g.node(g.nx - 1, j); }
};

TEST(Choices, SeepageFacesOfTheSwitchToNonsteadyOpenAndClose) {
    const NewFaces model;
    const Solved s = solve(model.input(), "new_faces");
    ASSERT_EQ(s.run.status, 0) << s.run.out << s.run.err;
    ASSERT_EQ(s.steps.size(), 5u);
    EXPECT_EQ(s.steps[0].ISTEP, 0);
    std::vector<int> wet;
    for (const results::Step& st : s.steps) {
        int n_wet = 0;
        for (int j = 2; j < model.g.ny; ++j) {
            const int n = model.face(j);
            if (st.ISTEP == 0) {
                EXPECT_EQ(st.KODE[n], 0);
                continue;
            }
            if (face_is_open(st, n)) ++n_wet;
        }
        wet.push_back(n_wet);
    }
    // The faces under the water open at once, and the upper ones close again
    // as the water table sinks toward the face.
    EXPECT_GE(wet[1], 2);
    EXPECT_LT(wet.back(), wet[1]);
    EXPECT_GE(wet.back(), 1);
    EXPECT_EQ(lines_of(s.status()).back(), "NOMARL, 0.0  ,0  ");
}

// A confined strip whose last element is made inactive by a later stage:
// its two far corners, free nodes, then belong to no active element.
TEST(Choices, NodeLosingItsLastActiveElementStopsTheRunNamingIt) {
    const Grid g = grid(6, 5.0, 2, 1.0);
    for (int nsolv : {0, 1}) {
        Input in = grid_model(g);
        in.title = "ORPHANED NODES";
        in.NSOLV = nsolv;
        in.materials = material(1, 1, 0.3, 0.1);
        in.KSTAGE = -1;
        in.DT = in.DTMAX = 1;
        in.TMAX = 2;
        in.nodes = grid_nodes(g, [](int i, int) -> NodeValues {
            return {i == 0 ? 1 : 0, i == 0 ? 1.0 : 0.0};
        });
        in.stages = I(1, 5) + "\n" + I(0, 10) + I(0, 10) + I(0, 10) + I(1, 10) + "\n" +
                    I(g.elements(), 10) + I(0, 10) + "\n" + F(1, 10) + F(1, 10) + F(1, 10) +
                    F(2, 10) + F(1e-3, 10) + "\n\n";
        const Solved s = solve(in, "orphan");
        EXPECT_EQ(s.run.status, 7) << s.run.out; // a singular system
        const int orphan = g.node(g.nx - 1, 0);
        EXPECT_NE(s.run.err.find("free node " + std::to_string(orphan) + " "), std::string::npos)
            << s.run.err;
        EXPECT_NE(s.listing().find("\n ***** singular system: free node " + std::to_string(orphan) +
                                   " belongs to no active element"),
                  std::string::npos);
        EXPECT_EQ(lines_of(s.status()).back(), "ERROR, 0.0  ,0  ");
        EXPECT_EQ(s.run.out.find("NORMAL TERMINATION"), std::string::npos);
        // Only the steps of the first stage reached the results file.
        ASSERT_EQ(s.steps.size(), 1u);
        for (int n = 1; n <= g.nodes(); ++n) EXPECT_TRUE(std::isfinite(s.steps[0].P[n]));
    }
}

} // namespace
} // namespace e2e::nl
