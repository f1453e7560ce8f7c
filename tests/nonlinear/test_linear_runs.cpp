// Linear (confined) runs: the problem types KSTAGE 1, 0, -1, -2, the stop
// when the print-out times run out, and the same results whether the copies
// are held in memory (INCOR = 1) or on the scratch files (INCOR = 0).
#include "tests/nonlinear/nonlinear_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace e2e::nl {
namespace {

// A confined strip 10 long: head 10 held at x = 0, 0 at x = 10, storage
// 0.1, initially at head 0 everywhere inside.
struct Strip {
    Grid g = grid(11, 10.0, 2, 1.0);
    Input input(int KSTAGE) const {
        Input in = grid_model(g);
        in.title = "CONFINED STRIP";
        in.materials = material(1, 1, 0.3, 0.1);
        in.KSTAGE = KSTAGE;
        in.DT = 1;
        in.DMUL = 2;
        in.DTMAX = 10;
        in.TMAX = 25;
        in.NT = 2;
        in.TPRINT = {5, 25};
        in.nodes = ends_held(g, 10.0, 0.0);
        if (KSTAGE == 0 || KSTAGE > 1) {
            // From the steady state, the held head at x = 0 drops to 4.
            in.stages = I(2, 5) + I(0, 5) + "\n";
            for (int j = 0; j < g.ny; ++j)
                in.stages += I(g.node(0, j), 10) + I(1, 10) + F(4.0, 10) + F(0, 10) + "\n";
            in.stages += "\n";
        }
        return in;
    }
};

std::vector<double> times_of(const std::vector<results::Step>& steps) {
    std::vector<double> t;
    for (const results::Step& s : steps) t.push_back(s.TIME);
    return t;
}

TEST(LinearRun, EveryProblemTypeRunsToItsEnd) {
    const Strip strip;
    struct Case {
        int KSTAGE;
        std::vector<double> printed;
        std::vector<std::string> step_lines;
    };
    const std::vector<std::string> nonsteady = {
        "T,  0.100000E+01,         1", "T,  0.300000E+01,         2",
        "T,  0.500000E+01,         3", "T,  0.900000E+01,         4",
        "T,  0.170000E+02,         5", "T,  0.250000E+02,         6"};
    std::vector<std::string> with_final = nonsteady;
    with_final.push_back("T,  0.000000E+00,         0");
    std::vector<std::string> with_initial = {"T,  0.000000E+00,         0"};
    with_initial.insert(with_initial.end(), nonsteady.begin(), nonsteady.end());
    const std::vector<Case> cases = {
        {1, {0}, {"T,  0.000000E+00,         0"}},
        {0, {0, 1, 5, 25}, with_initial},
        {-1, {1, 5, 25}, nonsteady},
        {-2, {1, 5, 25}, with_final},
    };
    for (const Case& c : cases) {
        const Solved s = solve(strip.input(c.KSTAGE), "kstage");
        ASSERT_EQ(s.run.status, 0) << s.run.out << s.run.err;
        EXPECT_EQ(times_of(s.steps), c.printed) << "KSTAGE " << c.KSTAGE;
        std::vector<std::string> steps;
        for (const std::string& line : lines_of(s.status()))
            if (line.rfind("T,", 0) == 0) steps.push_back(line);
        EXPECT_EQ(steps, c.step_lines) << "KSTAGE " << c.KSTAGE;
        EXPECT_EQ(lines_of(s.status()).back(), "NOMARL, 0.0  ,0  ");
        EXPECT_NE(s.run.out.find("NORMAL TERMINATION"), std::string::npos);
        // Not iterated: no iteration or change lines; nonsteady summaries
        // carry the unset change 1.0E+28.
        EXPECT_EQ(s.run.out.find("CALCULATING"), std::string::npos);
        for (double d : values_after(s.status(), "I,")) EXPECT_EQ(d, 1.0e28);
        const bool final_steady = c.KSTAGE == -2;
        EXPECT_EQ(s.listing().find("\n\n ***** FINAL STAEDY STATE *****\n\n") != std::string::npos,
                  final_steady);
        if (c.KSTAGE == 1) {
            for (int i = 0; i < strip.g.nx; ++i)
                EXPECT_NEAR(s.steps[0].P[strip.g.node(i, 0)], 10.0 - strip.g.x[i], 1e-9);
        }
        if (c.KSTAGE == 0) {
            // Starts from the steady line and relaxes toward the new one.
            EXPECT_NEAR(s.steps[0].P[strip.g.node(5, 0)], 5.0, 1e-9);
            EXPECT_LT(s.steps.back().P[strip.g.node(5, 0)], s.steps[1].P[strip.g.node(5, 0)]);
            EXPECT_GT(s.steps.back().P[strip.g.node(5, 0)], 2.0);
        }
    }
}

// Out of range, a problem type was once run as the nearest one (above 1 as
// 0, below -2 as -1); it names no type, so it is refused before the run.
TEST(LinearRun, ProblemTypesOutOfRangeAreRefused) {
    const Strip strip;
    for (int KSTAGE : {3, -5}) {
        const std::string dir = make_dir("kstage_out");
        write_file(dir + "/IN.DAT", strip.input(KSTAGE).text());
        write_file(dir + "/WORK.LST", work_list());
        const ProgramRun r = run_in(dir, SEEPLINE_SOLVER, "IN.DAT\nOUT.PRN\n");
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find("line 6, columns 16-20 (I5): KSTAGE = " + std::to_string(KSTAGE) +
                             " is outside its allowed range"),
                  std::string::npos)
            << r.err;
        std::filesystem::remove_all(dir);
    }
}

// Without print-out times only the first step of the stage is printed; the
// step that would pass TMAX is cut to end on it.
TEST(LinearRun, WithoutPrintOutTimesOnlyTheFirstStepIsPrinted) {
    const Strip strip;
    Input in = strip.input(-1);
    in.NT = 0;
    in.TPRINT.clear();
    in.DTMAX = 100;
    in.TMAX = 10;
    const Solved s = solve(in, "no_print_times");
    ASSERT_EQ(s.run.status, 0) << s.run.out << s.run.err;
    EXPECT_EQ(times_of(s.steps), std::vector<double>{1});
    std::vector<double> ends;
    for (const std::string& line : lines_of(s.status()))
        if (line.rfind("T,", 0) == 0) ends.push_back(std::strtod(line.c_str() + 2, nullptr));
    EXPECT_EQ(ends, (std::vector<double>{1, 3, 7, 10}));
    EXPECT_EQ(s.file("fort.56"), "         1,  0.1000000E+01\n");
    EXPECT_EQ(lines_of(s.file("POSTOUT.TXT")).size(), 1u);
}

TEST(LinearRun, RunningOutOfPrintOutTimesStopsWithCode9999) {
    const Strip strip;
    Input in = strip.input(-1);
    in.TPRINT = {5, 9};
    const Solved s = solve(in, "stop9999");
    EXPECT_EQ(s.run.status, 9999 % 256);
    EXPECT_NE(s.run.out.find("9999"), std::string::npos);
    EXPECT_EQ(s.run.out.find("NORMAL TERMINATION"), std::string::npos);
    EXPECT_EQ(s.listing().find("NORMAL TERMINATION"), std::string::npos);
    EXPECT_EQ(times_of(s.steps), (std::vector<double>{1, 5, 9}));
    const std::vector<std::string> status = lines_of(s.status());
    ASSERT_GE(status.size(), 2u);
    EXPECT_EQ(status[status.size() - 2], "I,  0.100000E+29,         0");
    EXPECT_EQ(status.back(), "ERROR, 0.0  ,0  ");
    EXPECT_EQ(s.file("fort.56"), "         1,  0.1000000E+01\n         3,  0.5000000E+01\n"
                                 "         4,  0.9000000E+01\n");
}

// Lines of a listing without the storage reports, which count the in-core
// copies and so differ between INCOR = 0 and 1.
std::string without_storage(const std::string& text) {
    std::string out;
    for (const std::string& line : lines_of(text))
        if (line.rfind(" *** STORAGE REQUIRD", 0) != 0 && line.rfind(" WORDS  IB=", 0) != 0)
            out += line + "\n";
    return out;
}

std::string masked_cpu(const std::string& postout) {
    std::string out;
    for (const std::string& line : lines_of(postout)) out += line.substr(0, 37) + "\n";
    return out;
}

TEST(LinearRun, ScratchFilesAndInCoreCopiesGiveTheSameRun) {
    const Strip strip;
    const Column col;
    Input ponding = col.input(5, -10);
    ponding.ITMAX = 5;
    ponding.DT = 0.1;
    ponding.DTMAX = 0.1;
    ponding.TMAX = 0.3;
    ponding.TOL = 1e-3; // the first step restarts once
    for (const Input& base : {strip.input(0), strip.input(-2), ponding}) {
        Input in = base;
        in.INCOR = 1;
        const Solved core = solve(in, "incor1");
        in.INCOR = 0;
        const Solved disk = solve(in, "incor0");
        ASSERT_EQ(core.run.status, 0) << core.run.out << core.run.err;
        ASSERT_EQ(disk.run.status, 0) << disk.run.out << disk.run.err;
        EXPECT_EQ(core.file("RESULT.BIN"), disk.file("RESULT.BIN"));
        EXPECT_EQ(core.status(), disk.status());
        EXPECT_EQ(core.file("fort.56"), disk.file("fort.56"));
        EXPECT_EQ(masked_cpu(core.file("POSTOUT.TXT")), masked_cpu(disk.file("POSTOUT.TXT")));
        EXPECT_EQ(without_storage(core.listing()), without_storage(disk.listing()));
        EXPECT_NE(core.listing(), disk.listing());
    }
}

} // namespace
} // namespace e2e::nl
