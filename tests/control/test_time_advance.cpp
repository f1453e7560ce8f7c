/*
 * Tests advance_time, which moves one RunState through a stage of time steps under the Controls of
 * that stage. The step grows by DMUL up to DTMAX, lands exactly on each print time and on TMAX,
 * and reports how the stage goes on through an Advance value. run_stage drives the whole stage
 * from its first step and records each step's end time and print flag. The single-call tests set a
 * RunState by hand to reach one outcome each: print times running out, a nonlinear step that did
 * not converge, stretching the last step to TMAX, and a step too small to move TIME.
 */
#include "solver/control/time_advance.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace seep {
namespace {

struct Sequence {
    const char* name;
    double DT, DMUL, DTMAX, TMAX;
    std::vector<double> TPRINT;
    // Trace of the first case: 1, then DT 2 gives 3; DT 4 would pass print time 5, so the step is
    // cut to 5; then 9 and 17; DT 16 is capped at DTMAX 10 and would pass TMAX, so the step ends
    // at 25.
    std::vector<double> times; // end times of the steps
    std::vector<bool> printed; // which steps are print-out steps
};

// Runs the steps of one nonsteady stage of a linear model through the time advance.
void run_stage(const Sequence& s, std::vector<double>& times, std::vector<bool>& printed) {
    Controls c;
    c.DT = s.DT;
    c.DMUL = s.DMUL;
    c.DTMAX = s.DTMAX;
    c.TMAX = s.TMAX;
    c.NT = static_cast<int>(s.TPRINT.size());
    // Print times are stored from index 1 with a leading 0.0, while NT counts only the real ones.
    c.TPRINT.assign(1, 0.0);
    c.TPRINT.insert(c.TPRINT.end(), s.TPRINT.begin(), s.TPRINT.end());
    RunState rs;
    rs.DT = c.DT;
    rs.TIME = c.DT;
    rs.ISTEP = 1;
    // The stage's first step counts as a print-out step, which is why every expected print list
    // starts with true.
    rs.IPRINT = true;
    // The bound of 100 steps turns a stage that never ends into a failure instead of a hang.
    for (int guard = 0; guard < 100; ++guard) {
        times.push_back(rs.TIME);
        printed.push_back(rs.IPRINT);
        // Cleared before each call, so the flag recorded for the next step is only what
        // advance_time set.
        rs.IPRINT = false;
        if (advance_time(c, false, rs) != Advance::NextStep) return;
    }
    FAIL() << "stage did not end";
}

TEST(TimeAdvance, StepSequencesLandOnPrintTimesAndTmax) {
    const std::vector<Sequence> cases = {
        {"print times 5 and 25",
         1,
         2,
         10,
         25,
         {5, 25},
         {1, 3, 5, 9, 17, 25},
         {true, false, true, false, false, true}},
        {"no print times", 1, 2, 100, 10, {}, {1, 3, 7, 10}, {true, false, false, false}},
    };
    for (const Sequence& s : cases) {
        std::vector<double> times;
        std::vector<bool> printed;
        run_stage(s, times, printed);
        EXPECT_EQ(times, s.times) << s.name;
        EXPECT_EQ(printed, s.printed) << s.name;
    }
}

TEST(TimeAdvance, PrintTimesRunningOutBeforeTmaxStops) {
    Controls c;
    c.DMUL = 1;
    c.DTMAX = 1;
    c.TMAX = 10;
    c.NT = 1;
    // TIME 2 is already the last print time, and TMAX 10 is still ahead.
    c.TPRINT = {0.0, 2.0};
    RunState rs;
    rs.DT = 1;
    rs.TIME = 2;
    rs.ISTEP = 2;
    EXPECT_EQ(advance_time(c, false, rs), Advance::PrintTimesExhausted);
}

TEST(TimeAdvance, UnconvergedNonlinearStepEndsTheStageWithError) {
    Controls c;
    c.ITMAX = 5;
    c.TOL = 0.01;
    c.DMUL = 1;
    c.DTMAX = 1;
    c.TMAX = 10;
    RunState rs;
    rs.DT = 1;
    rs.TIME = 1;
    rs.ISTEP = 1;
    rs.DPMAX = 0.5;
    // DPMAX 0.5 is above TOL 0.01, so the nonlinear step counts as not converged. The stage ends
    // with IERR set, yet ISTEP has still moved on to 2.
    EXPECT_EQ(advance_time(c, true, rs), Advance::StageEnd);
    EXPECT_TRUE(rs.IERR);
    EXPECT_EQ(rs.ISTEP, 2);
    rs.DPMAX = 0.001;
    EXPECT_EQ(advance_time(c, true, rs), Advance::NextStep);
    EXPECT_FALSE(rs.IERR);
}

TEST(TimeAdvance, StepWithinFifthOfDtOfTmaxIsCutToTmax) {
    Controls c;
    c.DMUL = 1;
    c.DTMAX = 1;
    c.TMAX = 3.1;
    RunState rs;
    rs.DT = 1;
    rs.TIME = 2;
    rs.ISTEP = 2;
    // The next step would end at 3, leaving 0.1 before TMAX. That is under a fifth of DT 1, so the
    // step is stretched to TMAX and DT becomes 1.1.
    ASSERT_EQ(advance_time(c, false, rs), Advance::NextStep);
    EXPECT_DOUBLE_EQ(rs.TIME, 3.1);
    EXPECT_DOUBLE_EQ(rs.DT, 3.1 - 2.0);
}

TEST(TimeAdvance, StepShrunkBelowTheSpacingOfTimeStallsInsteadOfLooping) {
    Controls c;
    c.DMUL = 0.5;
    c.DTMAX = 2;
    c.TMAX = 10;
    RunState rs;
    rs.DT = 1;
    rs.TIME = 1;
    rs.ISTEP = 1;
    Advance a = Advance::NextStep;
    // DMUL 0.5 halves DT each step, so TIME approaches 2 as 1 + 0.5 + 0.25 + and so on. Within
    // about 52 halvings DT drops below the spacing of doubles near 2, and the advance must then
    // report Stalled before the 200-call bound.
    for (int step = 0; step < 200 && a == Advance::NextStep; ++step) a = advance_time(c, false, rs);
    EXPECT_EQ(a, Advance::Stalled);
    EXPECT_LE(rs.TIME, 2.0);
}

} // namespace
} // namespace seep
