// A run that ends right after the mesh check, by a mesh error or because only
// the check was asked for: one CPU-time line for step 0, one results triple
// with the input heads and flows, no status or index lines.
#include "tests/support/input_builder.hpp"

#include <gtest/gtest.h>

namespace e2e {
namespace {

// Two quadrilaterals in a column of six nodes; node 2 is free with an inflow.
// `clockwise` numbers the second element the wrong way round.
Input column(bool clockwise) {
    Input in;
    in.NUMNP = 6;
    in.NUMEL = 2;
    const int second[4] = {3, 4, 6, 5};
    const int reversed[4] = {3, 5, 6, 4};
    const int* corners = clockwise ? reversed : second;
    in.elements = I(1, 10) + I(1, 10) + I(2, 10) + I(4, 10) + I(3, 10) + I(1, 5) + F(0, 10) + "\n" +
                  I(2, 10) + I(corners[0], 10) + I(corners[1], 10) + I(corners[2], 10) +
                  I(corners[3], 10) + I(1, 5) + F(0, 10) + "\n";
    in.materials = material(1, 1, 0.3, 0);
    in.nodes = node(1, 1, 0, 0, 1) + node(2, 0, 1, 0, 0.5, 0.25) + node(3, 0, 0, 1, 0) +
               node(4, 0, 1, 1, 0) + node(5, 1, 0, 2, -2) + node(6, 1, 1, 2, -2);
    return in;
}

TEST(EarlyEnd, MeshCheckOnlyAndMeshErrorEndAfterOneStepZeroRecord) {
    const std::string kOnly = " **** MESH CHECK ONLY!! NORMAL TERMINATION *****\n";
    const std::string kEnd = "\n\n   <<<<<  OK! OK!  NORMAL TERMINATION  >>>>> \n";
    struct Case {
        const char* name;
        bool clockwise;
        int IMESH;
        bool only_line; // the mesh-check-only line is written
    };
    const Case cases[] = {
        {"check only", false, 1, true},
        {"mesh error", true, 0, false},
        {"mesh error in a check-only run", true, 1, false},
    };
    for (const Case& c : cases) {
        Input in = column(c.clockwise);
        in.IMESH = c.IMESH;
        const std::string dir = make_dir("early");
        write_file(dir + "/WORK.LST", work_list());
        write_file(dir + "/IN.DAT", in.text());
        const ProgramRun r = run_in(dir, SEEPLINE_SOLVER, "IN.DAT\nOUT.PRN\n");
        // A mesh error is a failed run (bad input); the check alone is done.
        ASSERT_EQ(r.status, c.clockwise ? 2 : 0) << c.name << r.err;
        EXPECT_EQ(r.err.find("element 2 (corners 3 5 6 4)") != std::string::npos, c.clockwise)
            << c.name << r.err;
        const std::string list = read_file(dir + "/OUT.PRN");
        EXPECT_EQ(r.out.find(kOnly + kEnd) != std::string::npos, c.only_line) << c.name;
        EXPECT_EQ(list.find(kOnly + kEnd) != std::string::npos, c.only_line) << c.name;
        EXPECT_EQ(list.substr(list.size() - kEnd.size()), kEnd) << c.name;
        EXPECT_EQ(list.find("TIME STEP ="), std::string::npos) << c.name;
        EXPECT_EQ(list.find(" ERROR ELEMENT =") != std::string::npos, c.clockwise) << c.name;

        const std::string post = read_file(dir + "/POSTOUT.TXT");
        ASSERT_EQ(post.size(), 59u) << c.name << post;
        EXPECT_EQ(post.substr(0, 37), "                   0, 0.00000000E+00,") << c.name;
        EXPECT_EQ(post.substr(52), ", SEC \n") << c.name;
        EXPECT_FALSE(file_exists(dir + "/fort.110")) << c.name;
        EXPECT_FALSE(file_exists(dir + "/fort.56")) << c.name;

        results::Header h;
        const std::vector<results::Step> steps = read_steps(dir + "/RESULT.BIN", h);
        ASSERT_EQ(steps.size(), 1u) << c.name;
        EXPECT_EQ(read_file(dir + "/RESULT.BIN").size(),
                  static_cast<std::size_t>(results::file_size(6, 2, 1)));
        const results::Step& s = steps[0];
        EXPECT_EQ(s.ISTEP, 0);
        EXPECT_EQ(s.TIME, 0.0);
        EXPECT_EQ(s.KODE[2], 0);
        EXPECT_EQ(s.P[2], 0.5);
        EXPECT_EQ(s.Q[2], 0.25);
        EXPECT_EQ(s.P[5], -2.0);
        for (int e = 1; e <= 2; ++e) {
            EXPECT_EQ(s.VX[e], 0.0);
            EXPECT_EQ(s.VY[e], 0.0);
        }
    }
}

} // namespace
} // namespace e2e
