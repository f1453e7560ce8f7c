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

} // namespace
} // namespace e2e::nl
