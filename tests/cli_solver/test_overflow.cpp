// Finite input whose results overflow: the run stops at the step that
// overflowed, names the value, writes ERROR to fort.110, and never writes a
// number that is not finite into the listing or the results file.
#include "tests/nonlinear/nonlinear_support.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace e2e {
namespace {

// A unit square held at head 1 on its left, with a nodal flux `q` into
// each right-hand node.
Input square_with_flux(double q) {
    Input in = square_model(0.01);
    in.nodes =
        node(1, 1, 0, 0, 1) + node(2, 0, 1, 0, 0, q) + node(3, 0, 1, 1, 0, q) + node(4, 1, 0, 1, 1);
    return in;
}

TEST(Overflow, StopsTheRunNamingTheElementAndTheStep) {
    const Solved s = solve_with(SEEPLINE_SOLVER, square_with_flux(1e300), "overflow");
    EXPECT_EQ(s.run.status, 2) << s.run.err;
    const std::string last = nl::lines_of(s.run.err).back();
    EXPECT_NE(last.find("a result overflowed in step 0"), std::string::npos) << last;
    EXPECT_NE(last.find("of element 1 = inf"), std::string::npos) << last;
    EXPECT_EQ(nl::lines_of(s.status()).back(), "ERROR, 0.0  ,0  ");
    EXPECT_EQ(s.listing().find("Infinity"), std::string::npos);
    EXPECT_EQ(s.listing().find("NaN"), std::string::npos);
    EXPECT_TRUE(s.steps.empty());
    std::filesystem::remove_all(s.dir);

    const Solved fine = solve_with(SEEPLINE_SOLVER, square_with_flux(1e3), "no_overflow");
    EXPECT_EQ(fine.run.status, 0) << fine.run.err;
    std::filesystem::remove_all(fine.dir);
}

} // namespace
} // namespace e2e
