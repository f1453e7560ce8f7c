// Stop codes end the run with their code on the console and an exit status
// that scripts can tell from success.
#include "tests/support/input_builder.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace e2e {
namespace {

// A fan of triangles around node 1 whose rim holds `rim` nodes: node 1 has
// rim neighbours besides itself.
Input fan(int rim) {
    Input in;
    in.NUMNP = rim + 1;
    in.NUMEL = rim - 1;
    in.NSOLV = 1;
    for (int e = 1; e <= in.NUMEL; ++e)
        in.elements += I(e, 10) + I(1, 10) + I(e + 1, 10) + I(e + 2, 10) + I(e + 2, 10) + I(1, 5) +
                       F(0, 10) + "\n";
    in.materials = material(1, 1, 0.3, 0);
    in.nodes = node(1, 1, 0, 0, 1);
    for (int n = 2; n <= in.NUMNP; ++n) {
        const double a = 3.0 * (n - 2) / rim;
        in.nodes += node(n, n == in.NUMNP ? 1 : 0, std::cos(a), std::sin(a), 0);
    }
    return in;
}

TEST(StopCodes, NeighbourListOverflowStopsWithCodeZeroButNotStatusZero) {
    const std::string dir = make_dir("stop0");
    write_file(dir + "/WORK.LST", work_list());
    write_file(dir + "/IN.DAT", fan(199).text());
    ProgramRun r = run_in(dir, SEEPLINE_SOLVER, "IN.DAT\nOUT.PRN\n");
    EXPECT_EQ(r.status, 0) << "199 neighbours and the node itself fit: " << r.err;

    write_file(dir + "/IN.DAT", fan(200).text());
    r = run_in(dir, SEEPLINE_SOLVER, "IN.DAT\nOUT.PRN\n");
    EXPECT_EQ(r.status, 1) << r.err;
    ASSERT_GE(r.out.size(), 3u);
    EXPECT_EQ(r.out.substr(r.out.size() - 3), " 0\n") << r.out;
}

} // namespace
} // namespace e2e
