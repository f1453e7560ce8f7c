// The progress line's estimate: the steps a stage still has to go, and the
// pace of the steps done.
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
    const StepsAhead ahead = steps_ahead(recharge(), rs);
    EXPECT_EQ(ahead.steps, 86);
    EXPECT_EQ(ahead.print_outs, 6); // at 10, 30, 60, 90, 180 and 365 days
    EXPECT_EQ(rs.ISTEP, 1);         // the step state is left as it was
    EXPECT_EQ(rs.TIME, 0.1);
    rs.ISTEP = 87;
    rs.TIME = 365;
    rs.DT = 5;
    EXPECT_EQ(steps_ahead(recharge(), rs).steps, 0);
    rs.KSTAGE = 0; // a steady step
    rs.ISTEP = 0;
    EXPECT_EQ(steps_ahead(recharge(), rs).steps, 0);
}

TEST(TimeLeft, AStageOfCountlessStepsIsNotCountedToItsEnd) {
    Controls c = recharge();
    c.DTMAX = c.DT = 1e-9;
    c.NT = 0;
    RunState rs;
    rs.KSTAGE = -1;
    rs.ISTEP = 1;
    rs.TIME = rs.DT = 1e-9;
    EXPECT_EQ(steps_ahead(c, rs).steps, kCountedSteps);
}

TEST(TimeLeft, ThePaceLeavesOutTheFirstStepAndFollowsTheCheapSteps) {
    StepPace pace;
    const StepsAhead ten{10, 0};
    EXPECT_LT(pace.seconds_for(ten), 0.0);
    pace.step_ended(10.0, false); // the first step carries the start-up
    EXPECT_DOUBLE_EQ(pace.seconds_for(ten), 100.0);
    for (double t : {11.0, 12.0, 13.0}) pace.step_ended(t, false);
    EXPECT_NEAR(pace.seconds_for(ten), 10.0, 0.5); // step times are binned
    // 40 steps of 1 s while the flow changes, then 40 settled ones of 0.25 s:
    // the steps to come are taken to be of the settled kind.
    for (int k = 0; k < 36; ++k) pace.step_ended(14.0 + k, false);
    for (int k = 1; k <= 40; ++k) pace.step_ended(49.0 + 0.25 * k, false);
    EXPECT_NEAR(pace.seconds_for(ten), 2.5, 0.125);
    // A step shorter than the clock's resolution does not break the count.
    pace.step_ended(59.0, false);
    EXPECT_GT(pace.seconds_for(ten), 0.0);
}

TEST(TimeLeft, APrintOutBlockIsCountedInTheStepAfterTheOneThatPrints) {
    StepPace pace;
    pace.step_ended(5.0, false);
    double t = 5.0;
    for (int k = 1; k <= 30; ++k) {
        t += k % 10 == 1 && k > 1 ? 3.0 : 1.0; // every tenth step writes a 2 s block
        pace.step_ended(t, k % 10 == 0);
    }
    EXPECT_NEAR(pace.seconds_for({10, 0}), 10.0, 0.5);
    EXPECT_NEAR(pace.seconds_for({10, 2}), 14.0, 0.7);
}

} // namespace
} // namespace seep
