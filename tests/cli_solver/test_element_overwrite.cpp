// An element record numbered below the element expected replaces the earlier
// element of that number, as the format has it; the run says so on standard
// error and in the listing, naming both records.
#include "tests/nonlinear/nonlinear_support.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace e2e {
namespace {

// Three elements up a column of nodes: element records on lines 7, 8 and 9.
Input column_of_three() {
    const Grid g = uniform_grid(2, 1.0, 4, 3.0);
    Input in = grid_model(g);
    in.materials = material(1, 1, 0.3, 0.01);
    in.nodes = grid_nodes(g, [&](int, int j) -> NodeValues {
        return {j == 0 || j == g.ny - 1 ? 1 : 0, 3 - g.y[j]};
    });
    return in;
}

TEST(ElementOverwrite, IsKeptAndNamedOnStandardErrorAndInTheListing) {
    Input in = column_of_three();
    // The record of element 2 carries the number 1: element 1 takes its
    // corners, element 2 is generated from element 1 as it was.
    const std::size_t second = in.elements.find('\n') + 1;
    in.elements.replace(second, 10, I(1, 10));
    const Solved s = solve_with(SEEPLINE_SOLVER, in, "overwrite");
    const std::string said = "IN.DAT line 8: element record numbered 1 where element 2 was "
                             "expected replaces element 1 (the one of line 7); element 2 is "
                             "generated from element 1";
    EXPECT_NE(s.run.err.find("seepage_solver: warning: "), std::string::npos) << s.run.err;
    EXPECT_NE(s.run.err.find(said), std::string::npos) << s.run.err;
    EXPECT_NE(s.listing().find(" ***** WARNING: "), std::string::npos);
    EXPECT_NE(s.listing().find(said), std::string::npos);
    // The element echo shows the replacement: element 1 with element 2's corners.
    EXPECT_NE(s.listing().find("          1          2          6          7          3"),
              std::string::npos);
    std::filesystem::remove_all(s.dir);

    const Solved plain = solve_with(SEEPLINE_SOLVER, column_of_three(), "no_overwrite");
    EXPECT_EQ(plain.run.status, 0) << plain.run.err;
    EXPECT_EQ(plain.run.err, "");
    EXPECT_EQ(plain.listing().find("WARNING"), std::string::npos);
    std::filesystem::remove_all(plain.dir);
}

} // namespace
} // namespace e2e
