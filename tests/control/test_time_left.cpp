// The progress line's estimate: the steps a stage still has to go, and the
// pace of the recent steps.
#include "solver/control/time_left.hpp"

#include <gtest/gtest.h>

namespace seep {
namespace {

// The recharge example's time control: 0.1 day growing by 1.5 up to 5 days,
// a year, six print-out times. Its run takes 87 steps.
Controls recharge() {
    Controls c;
    c.DT = 0.1;
    c.DMUL = 1.5;
    c.DTMAX = 5;
    c.TMAX = 365;
    c.TPRINT = {0, 10, 30, 60, 90, 180, 365};
    c.NT = 6;
    return c;
}

TEST(TimeLeft, AfterTheFirstStepTheRestOfTheStageIsCounted) {
    RunState rs;
    rs.KSTAGE = -1;
    rs.ISTEP = 1;
    rs.TIME = 0.1;
    rs.DT = 0.1;
    rs.DPMAX = 1.0; // the step that ended did not converge: the estimate looks ahead anyway
    rs.RECUL = 2;
    EXPECT_EQ(steps_left(recharge(), rs), 86);
    EXPECT_EQ(rs.ISTEP, 1); // the step state is left as it was
    EXPECT_EQ(rs.TIME, 0.1);
    rs.ISTEP = 87;
    rs.TIME = 365;
    rs.DT = 5;
    EXPECT_EQ(steps_left(recharge(), rs), 0);
    rs.KSTAGE = 0; // a steady step
    rs.ISTEP = 0;
    EXPECT_EQ(steps_left(recharge(), rs), 0);
}

TEST(TimeLeft, AStageOfCountlessStepsIsNotCountedToItsEnd) {
    Controls c = recharge();
    c.DTMAX = c.DT = 1e-9;
    c.NT = 0;
    RunState rs;
    rs.KSTAGE = -1;
    rs.ISTEP = 1;
    rs.TIME = rs.DT = 1e-9;
    EXPECT_EQ(steps_left(c, rs), kCountedSteps);
}

TEST(TimeLeft, ThePaceLeavesOutTheFirstStepAndFollowsTheRecentOnes) {
    StepPace pace;
    EXPECT_LT(pace.seconds_per_step(), 0.0);
    pace.step_ended(10.0); // the first step carries the start-up
    EXPECT_DOUBLE_EQ(pace.seconds_per_step(), 10.0);
    for (double t : {11.0, 12.0, 13.0}) pace.step_ended(t);
    EXPECT_DOUBLE_EQ(pace.seconds_per_step(), 1.0);
    // 40 steps of 1 s, then 40 of 0.25 s: the last quarter is at the new pace.
    for (int k = 0; k < 36; ++k) pace.step_ended(14.0 + k);
    for (int k = 1; k <= 40; ++k) pace.step_ended(49.0 + 0.25 * k);
    EXPECT_DOUBLE_EQ(pace.seconds_per_step(), 0.25);
}

} // namespace
} // namespace seep
