// A pumped well in an unconfined aquifer: the water level in the well falls
// as the prescribed discharge demands, the screen below it takes the water
// level as head, and the screen above it is a seepage face up to the first
// dry node.
#include "tests/nonlinear/nonlinear_support.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace e2e::nl {
namespace {

// Radial section from the well screen at r = 0.2 to a held water table at
// r = 20, 5 high, water table at 4. The well column is nodes 1 (bottom, the
// first list) to ny (top); the screen 2..ny is one segment starting at node 2.
struct Well {
    Grid g;
    double QW = 0.6, RW = 0.4, RT = 0.0, HW = 4.0;
    Well() {
        g.nx = 9;
        g.ny = 11;
        for (int i = 0; i < g.nx; ++i) g.x.push_back(0.2 * std::pow(100.0, i / 8.0));
        for (int j = 0; j < g.ny; ++j) g.y.push_back(0.5 * j);
    }
    Input input() const {
        Input in = unconfined(g);
        in.title = "PUMPED WELL";
        in.IFLOW = 3;
        in.materials = material(0.1, 0.1, 0.3, 0.001, 0.05) +
                       pairs({0.05, 0.01, 0.2, 0.2, 0.3, 1.0}) +
                       pairs({0.05, 5.0, 0.2, 2.0, 0.3, 0.0});
        in.NTKR = {3};
        in.NTPH = {3};
        in.KSTAGE = -1;
        in.ITMAX = 40;
        in.TOL = 1e-5;
        in.NWL1 = 1;
        in.IWBOT = 1;
        in.IWTOP = g.ny;
        in.NWL2 = 1;
        in.boundary_groups = I(1, 10) + I(2, 10) + "\n" + F(RW, 10) + F(RT, 10) + F(QW, 10) +
                             F(HW, 10) + F(0, 10) + "\n";
        in.nodes += grid_nodes(g, [&](int i, int j) {
            NodeValues v{0, HW - g.y[j]};
            if (i == 0 && j >= 1) v.kode = -2;
            if (i == g.nx - 1) v.kode = 1;
            return v;
        });
        return in;
    }
};

Input pumped(const Well& well) {
    Input in = well.input();
    in.DT = 0.05;
    in.DMUL = 1.5;
    in.DTMAX = 2;
    in.TMAX = 20;
    in.TPRINT = {0.05, 0.5, 2, 5, 10, 20};
    in.NT = 6;
    return in;
}

// The end time of every step, from the step lines of fort.110.
std::vector<double> step_times(const std::string& status) {
    std::vector<double> t;
    for (const std::string& line : lines_of(status))
        if (line.rfind("T,", 0) == 0) t.push_back(std::strtod(line.c_str() + 2, nullptr));
    return t;
}

TEST(Well, WaterLevelFallsAsTheDischargeDemandsUntilTheAquiferSuppliesIt) {
    const Well well;
    const Solved s = solve(pumped(well), "well");
    ASSERT_EQ(s.run.status, 0) << s.run.out << s.run.err;
    EXPECT_EQ(lines_of(s.status()).back(), "NOMARL, 0.0  ,0  ");
    const std::string list = s.listing();
    const std::vector<double> HW = values_after(list, " WATER LEVEL IN WELL WAS,");
    const std::vector<double> QAQ = values_after(list, " DISCHARGE FROM AQUIFER WAS,");
    const std::vector<double> TIME = step_times(s.status());
    ASSERT_EQ(HW.size(), TIME.size());
    ASSERT_EQ(QAQ.size(), TIME.size());
    ASSERT_GT(TIME.size(), 10u);
    // Each step lowers the level by what the pump takes beyond the inflow:
    // HW = HW at the end of the step before - (QW - QAQ) DT / AWELL / 2 pi.
    const double AWELL = (well.RW * well.RW - well.RT * well.RT) / 2, CONS2 = 0.159154943;
    double before = well.HW, t_before = 0;
    for (std::size_t k = 0; k < HW.size(); ++k) {
        const double DT = TIME[k] - t_before;
        EXPECT_NEAR(HW[k], before - (well.QW - QAQ[k]) * DT / AWELL * CONS2, 2e-4)
            << "step " << k + 1;
        EXPECT_LT(HW[k], before) << "step " << k + 1;
        EXPECT_LT(QAQ[k], well.QW);
        before = HW[k];
        t_before = TIME[k];
    }
    EXPECT_NEAR(QAQ.back(), well.QW, 0.01 * well.QW);
}

TEST(Well, ScreenBelowTheWaterTakesItsLevelAndAboveItIsASeepageFace) {
    const Well well;
    const Solved s = solve(pumped(well), "well_screen");
    ASSERT_EQ(s.run.status, 0) << s.run.out << s.run.err;
    ASSERT_EQ(s.steps.size(), 6u);
    const Grid& g = well.g;
    int seeping = 0;
    for (const results::Step& st : s.steps) {
        // The bottom node (first list) holds the water level above it.
        const double HW = st.P[1] + g.y[0];
        bool closed = false;
        for (int j = 1; j < g.ny; ++j) {
            const int n = g.node(0, j);
            if (g.y[j] < HW) {
                EXPECT_EQ(st.KODE[n], 2) << "node " << n << " time " << st.TIME;
                EXPECT_NEAR(st.P[n], HW - g.y[j], 1e-12);
            } else if (st.KODE[n] == 2) {
                EXPECT_FALSE(closed) << "node " << n << " seeps above a closed node";
                EXPECT_EQ(st.P[n], 0.0);
                EXPECT_LT(st.Q[n], 0.0);
                ++seeping;
            } else {
                EXPECT_EQ(st.KODE[n], -2) << "node " << n << " time " << st.TIME;
                EXPECT_EQ(st.Q[n], 0.0);
                closed = true;
            }
        }
    }
    EXPECT_GT(seeping, 0);
    EXPECT_LT(s.steps.back().P[1], well.HW - 1.0);
}

// The saved step state holds the water level only on the scratch file: with
// INCOR = 0 a restart starts again from the level of the step start, with
// INCOR = 1 from the level the failed attempt reached. Both headers of the
// restarted step show the level of the failed attempt.
TEST(Well, RestartRestoresTheWaterLevelOnlyFromTheScratchFile) {
    const std::string src = std::string(SEEPLINE_SOURCE_DIR) + "/tests/cases/solver_well_accepted/";
    const std::string input = read_file(src + "IN.DAT");
    std::vector<double> level;
    for (int incor : {0, 1}) {
        std::vector<std::string> lines = lines_of(input);
        // Control record 6, INCOR in columns 41-45.
        lines[5].replace(40, 5, I(incor, 5));
        std::string text;
        for (const std::string& l : lines) text += l + "\n";
        const std::string dir = make_dir("well_incor");
        write_file(dir + "/WORK.LST", work_list());
        write_file(dir + "/IN.DAT", text);
        const ProgramRun run = run_in(dir, SEEPLINE_SOLVER, "IN.DAT\nOUT.PRN\n");
        // The step is accepted unconverged: the run's status says so.
        ASSERT_EQ(run.status, 3) << run.err;
        const std::string list = read_file(dir + "/OUT.PRN");
        const std::vector<double> AL = values_after(list, "  AL=");
        ASSERT_EQ(AL.size(), 2u);
        EXPECT_EQ(AL[0], 2.5);
        EXPECT_EQ(AL[1], 2.352);
        const std::vector<double> HW = values_after(list, " WATER LEVEL IN WELL WAS,");
        ASSERT_EQ(HW.size(), 1u);
        level.push_back(HW[0]);
    }
    // Restarted from 2.5 instead of 2.352, the level stays higher.
    EXPECT_GT(level[0], level[1] + 0.01);
}

} // namespace
} // namespace e2e::nl
