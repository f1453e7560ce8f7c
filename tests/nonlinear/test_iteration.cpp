// The Picard iteration of a steady step: OMEGA weighs the start-of-step
// heads into the heads at which the soil properties are taken.
#include "tests/nonlinear/nonlinear_support.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace e2e::nl {
namespace {

std::vector<std::string> changes(const std::string& status) {
    std::vector<std::string> out;
    for (const std::string& line : lines_of(status))
        if (line.rfind("I,", 0) == 0) out.push_back(line);
    return out;
}

// With OMEGA = 1 the properties stay at the initial heads, so every pass
// solves the same system: the first test finds no change at all (and names
// the last node, the later one winning ties). With OMEGA = 0 they follow the
// iterate, which takes more passes and reaches another profile.
TEST(Iteration, OmegaOneKeepsThePropertiesAtTheStartOfStepHeads) {
    const Column col;
    Input in = col.input(0.2, -10);
    in.KSTAGE = 1;
    in.ITMAX0 = 50;
    in.TOL = 1e-6;
    in.OMEGA = 1.0;
    const Solved fixed = solve(in, "omega1");
    ASSERT_EQ(fixed.run.status, 0) << fixed.run.out << fixed.run.err;
    EXPECT_EQ(changes(fixed.status()), std::vector<std::string>{"I,  0.000000E+00,        22"});
    in.OMEGA = 0.0;
    const Solved picard = solve(in, "omega0");
    ASSERT_EQ(picard.run.status, 0) << picard.run.out << picard.run.err;
    EXPECT_GT(changes(picard.status()).size(), 2u);
    EXPECT_EQ(lines_of(picard.status()).back(), "NOMARL, 0.0  ,0  ");
    ASSERT_EQ(fixed.steps.size(), 1u);
    ASSERT_EQ(picard.steps.size(), 1u);
    EXPECT_GT(std::abs(fixed.steps[0].P[col.top(0)] - picard.steps[0].P[col.top(0)]), 1e-3);
    // Both carry the light rain at the surface.
    EXPECT_EQ(picard.steps[0].Q[col.top(0)], 0.1);
    EXPECT_NEAR(picard.steps[0].Q[col.g.node(0, 0)] + picard.steps[0].Q[col.g.node(1, 0)], -0.2,
                1e-9);
}

// The conjugate-gradient solver starts each solve from the previous
// iterate, not from the evaluation heads; both solvers must follow the same
// switching and reach the same heads.
TEST(Iteration, BothSolversFollowTheSameSwitching) {
    const Column col;
    Input in = col.input(5, -10.0, {0, 5, 1, 5, 1.01, 0.9, 8, 0.9});
    in.DT = 0.01;
    in.DMUL = 1.5;
    in.DTMAX = 0.5;
    in.TMAX = 4.0;
    in.TOL = 1e-6;
    in.NT = 4;
    in.TPRINT = {0.1, 1.0, 2.0, 4.0};
    in.PCGTOL = 1e-14;
    const Solved band = solve(in, "band");
    in.NSOLV = 1;
    const Solved pcg = solve(in, "pcg");
    ASSERT_EQ(band.run.status, 0) << band.run.err;
    ASSERT_EQ(pcg.run.status, 0) << pcg.run.err;
    ASSERT_EQ(band.steps.size(), 5u);
    ASSERT_EQ(pcg.steps.size(), band.steps.size());
    for (std::size_t k = 0; k < band.steps.size(); ++k) {
        EXPECT_EQ(pcg.steps[k].TIME, band.steps[k].TIME);
        EXPECT_EQ(pcg.steps[k].KODE, band.steps[k].KODE) << "time " << band.steps[k].TIME;
        for (int n = 1; n <= col.g.nodes(); ++n)
            EXPECT_NEAR(pcg.steps[k].P[n], band.steps[k].P[n], 1e-6) << "node " << n;
    }
    EXPECT_EQ(band.steps.back().KODE[col.top(0)], -4);
    EXPECT_EQ(band.steps[1].KODE[col.top(0)], 4);
}

} // namespace
} // namespace e2e::nl
