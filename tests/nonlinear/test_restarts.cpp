// Steps that do not converge: restarts with a halved time step and the saved
// step state, acceptance after the last restart, the final status line, the
// fatal end of a steady step.
#include "tests/nonlinear/nonlinear_support.hpp"

#include <gtest/gtest.h>

namespace e2e::nl {
namespace {

// Rain ponding a dry column: the first step needs more passes the longer it
// is (six at DT = 0.1, five at 0.05 with TOL = 1e-3).
Input ponding(double DT, int ITMAX, int INCOR = 1, double rain = 5) {
    const Column col;
    Input in = col.input(rain, -10);
    in.ITMAX = ITMAX;
    in.DT = DT;
    in.DTMAX = 0.1;
    in.TMAX = 0.5;
    in.TOL = 1e-3;
    in.INCOR = INCOR;
    in.NT = 5;
    in.TPRINT = {0.1, 0.2, 0.3, 0.4, 0.5};
    return in;
}

std::vector<std::string> starting(const std::string& text, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& line : lines_of(text))
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

void expect_same_steps(const std::vector<results::Step>& a, const std::vector<results::Step>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t k = 0; k < a.size(); ++k) {
        EXPECT_EQ(a[k].ISTEP, b[k].ISTEP);
        EXPECT_EQ(a[k].TIME, b[k].TIME);
        EXPECT_EQ(a[k].KODE, b[k].KODE) << "step " << a[k].ISTEP;
        EXPECT_EQ(a[k].P, b[k].P) << "step " << a[k].ISTEP;
        EXPECT_EQ(a[k].Q, b[k].Q) << "step " << a[k].ISTEP;
    }
}

// The failed attempt at DT = 0.1 leaves wet heads and ponded codes behind;
// the restart must start again from the saved state, so that the run goes on
// exactly as one that started with DT = 0.05. The restarted first step is
// not printed.
TEST(Restart, HalvedStepStartsAgainFromTheSavedState) {
    const Solved direct = solve(ponding(0.05, 5), "direct");
    ASSERT_EQ(direct.run.status, 0) << direct.run.out << direct.run.err;
    ASSERT_EQ(direct.steps.size(), 6u);
    EXPECT_EQ(direct.steps[0].TIME, 0.05);
    const std::vector<results::Step> later(direct.steps.begin() + 1, direct.steps.end());
    for (int incor : {1, 0}) {
        const Solved s = solve(ponding(0.1, 5, incor), "restarted");
        ASSERT_EQ(s.run.status, 0) << s.run.out << s.run.err;
        EXPECT_EQ(starting(s.status(), "T,").front(), "T,  0.100000E+00,         1");
        EXPECT_EQ(starting(s.status(), "T,")[1], "T,  0.500000E-01,         1");
        EXPECT_NE(s.run.out.find("\n\n                    RECUL=    1\n\n"), std::string::npos);
        EXPECT_EQ(lines_starting(s.run.out, "                    RECUL="), 1);
        expect_same_steps(s.steps, later);
        EXPECT_EQ(lines_of(s.status()).back(), "NOMARL, 0.0  ,0  ");
    }
}

// A step that still fails after NRECUL restarts is taken as it is: its
// summary shows iteration 0 and the last change, the cumulative inflow is
// not updated, nothing is printed, and the stage ends in error.
TEST(Restart, StepAcceptedAfterTheLastRestartEndsTheStageInError) {
    for (int NRECUL : {0, 2}) {
        Input in = ponding(0.4, 3);
        in.DTMAX = 0.4;
        in.TMAX = 1.6;
        in.NT = 0;
        in.TPRINT.clear();
        in.NRECUL = NRECUL;
        const Solved s = solve(in, "accepted");
        // The job was not done: the run ends with the unconverged status.
        ASSERT_EQ(s.run.status, 3) << s.run.out << s.run.err;
        const int restarts = NRECUL == 0 ? 3 : NRECUL;
        std::vector<std::string> expected_t = {
            "T,  0.400000E+00,         1", "T,  0.200000E+00,         1",
            "T,  0.100000E+00,         1", "T,  0.500000E-01,         1"};
        expected_t.resize(restarts + 1);
        EXPECT_EQ(starting(s.status(), "T,"), expected_t);
        // Two tests per attempt (ITER 3 and 4 > ITMAX), then the summary.
        const std::vector<std::string> status = lines_of(s.status());
        EXPECT_EQ(starting(s.status(), "I,").size(), 2u * (restarts + 1) + 1);
        ASSERT_GE(status.size(), 3u);
        EXPECT_EQ(status[status.size() - 2], status[status.size() - 3]);
        EXPECT_EQ(status.back(), "ERROR, 0.0  ,0  ");
        for (int r = 1; r <= restarts; ++r)
            EXPECT_NE(s.run.out.find("RECUL=" + I(r, 5)), std::string::npos);
        const std::string list = s.listing();
        const std::vector<std::string> changes =
            starting(list, " MAXIMUM CHANGE IN PRESSURE HEAD DURING ITERATION");
        ASSERT_FALSE(changes.empty());
        EXPECT_EQ(changes.back().substr(0, 56),
                  " MAXIMUM CHANGE IN PRESSURE HEAD DURING ITERATION  0 WAS");
        EXPECT_EQ(changes.back().substr(56), changes[changes.size() - 2].substr(56));
        EXPECT_EQ(values_after(list, " CUMULATIVE INFLOW INTO SYSTEM IS ="),
                  std::vector<double>{0.0});
        EXPECT_EQ(s.steps.size(), 0u);
        EXPECT_EQ(s.run.out.find("//////Printing//////"), std::string::npos);
    }
}

// The error of an accepted step is cleared by a later converged steady step
// (the final steady state) or by a completed step of a later stage.
TEST(Restart, LaterConvergedStepClearsTheError) {
    Input final_steady = ponding(0.4, 3);
    final_steady.DTMAX = 0.4;
    final_steady.TMAX = 1.6;
    final_steady.NT = 0;
    final_steady.TPRINT.clear();
    final_steady.KSTAGE = -2;
    final_steady.ITMAX0 = 50;
    Input next_stage = final_steady;
    next_stage.KSTAGE = -1;
    // A further stage: nothing changed, small steps that converge.
    next_stage.stages = I(1, 5) + "\n" + I(0, 10) + I(0, 10) + I(0, 10) + I(0, 10) + "\n" +
                        F(0.01, 10) + F(0.01, 10) + F(1, 10) + F(0.02, 10) + F(1e-3, 10) + "\n\n";
    for (const Input& in : {final_steady, next_stage}) {
        const Solved s = solve(in, "cleared");
        ASSERT_EQ(s.run.status, 0) << s.run.out << s.run.err;
        EXPECT_NE(s.status().find("T,  0.500000E-01,         1"), std::string::npos);
        EXPECT_EQ(lines_of(s.status()).back(), "NOMARL, 0.0  ,0  ") << "KSTAGE " << in.KSTAGE;
    }
}

// A steady step that does not converge within ITMAX0 passes ends the
// analysis: no further stage runs and no further record is read.
TEST(Restart, UnconvergedSteadyStepIsAnErrorInTheInitialCondition) {
    for (int KSTAGE : {1, 0, -2}) {
        // Light rain: the steady profile needs more than four passes.
        Input in = ponding(0.1, 30, 1, 0.2);
        in.KSTAGE = KSTAGE;
        in.ITMAX0 = 3;
        in.TOL = 1e-14;
        if (KSTAGE == -2) in.TOL = 1e-3, in.TMAX = 0.2;
        in.stages = ""; // the file ends here
        const Solved s = solve(in, "initial_error");
        // A failed initial condition has a status of its own (not that of bad
        // input, so that a study can tell them apart), said on standard error.
        ASSERT_EQ(s.run.status, 6) << s.run.out << s.run.err;
        EXPECT_NE(s.run.err.find("error in initial condition"), std::string::npos) << s.run.err;
        const std::string message = "\n\n\n ********* ERROR IN INITIAL CONDITION *********\n\n\n";
        EXPECT_NE(s.listing().find(message), std::string::npos) << "KSTAGE " << KSTAGE;
        EXPECT_NE(s.run.out.find(message), std::string::npos);
        EXPECT_NE(s.run.out.find("NORMAL TERMINATION"), std::string::npos);
        if (KSTAGE == -2) {
            EXPECT_LT(s.listing().find("\n ***** FINAL STAEDY STATE *****\n"),
                      s.listing().find(message));
        }
        const std::vector<std::string> status = lines_of(s.status());
        EXPECT_EQ(status.back(), "ERROR, 0.0  ,0  ");
        // The steady step made two tests, at ITER 3 and 4.
        const std::size_t steady = s.status().rfind("T,  0.000000E+00,         0");
        ASSERT_NE(steady, std::string::npos);
        EXPECT_EQ(starting(s.status().substr(steady), "I,").size(), 2u);
        EXPECT_EQ(s.listing().find("NEW B.C."), std::string::npos);
    }
}

} // namespace
} // namespace e2e::nl
