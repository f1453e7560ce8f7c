// The guard against runs that crawl for ever, fed step by step: a stage is
// stopped only when the largest step of a window of steps is no larger than
// that of the window before and TMAX is still more than kMostSteps such
// steps away.
#include "solver/control/time_advance.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace seep {
namespace {

// Feeds steps 1, 2, ... of one stage (DT of step n from `dt`) until the
// guard fires or `steps` have gone; returns the step it fired at, 0 if never.
int fired_at(const std::function<double(int)>& dt, double TMAX, int steps) {
    PaceWatch w;
    RunState rs;
    for (int n = 1; n <= steps; ++n) {
        rs.ISTEP = n;
        rs.DT = dt(n);
        rs.TIME += rs.DT;
        if (stage_stalled(w, rs, TMAX)) return n;
    }
    return 0;
}

TEST(StallRule, OnlyAStepThatStopsGrowingFarFromTmaxFires) {
    struct Case {
        const char* name;
        std::function<double(int)> dt;
        double TMAX;
        int fired; // step the guard fires at, 0 for never
    };
    const Case cases[] = {
        {"constant step 1e8 steps from TMAX", [](int) { return 1e-8; }, 1.0, 2 * kPaceWindow},
        {"constant step 1e6 steps from TMAX", [](int) { return 1e-6; }, 1.0, 0},
        {"slow growth from a tiny step", [](int n) { return 1e-12 * std::pow(1.01, n); }, 1.0, 0},
        // Restarts halving a step that the multiply factor grows: the peak of
        // each window is the same.
        {"growth cut back every fifth step", [](int n) { return 1e-9 * std::pow(1.2, n % 5); }, 1.0,
         2 * kPaceWindow},
        {"a step shrinking slowly", [](int n) { return 1e-9 / (1 + 1e-3 * n); }, 1.0,
         2 * kPaceWindow},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(fired_at(k.dt, k.TMAX, 10 * kPaceWindow), k.fired);
    }
}

// A step number that does not follow the one before starts a new stage: the
// windows of the stage before count no more, and steady steps are not watched.
TEST(StallRule, ANewStageStartsNewWindows) {
    PaceWatch w;
    RunState rs;
    rs.DT = 1e-9;
    for (int n = 1; n < 2 * kPaceWindow; ++n) {
        rs.ISTEP = n;
        ASSERT_FALSE(stage_stalled(w, rs, 1.0));
    }
    rs.ISTEP = 0;
    EXPECT_FALSE(stage_stalled(w, rs, 1.0));
    for (int n = 1; n < 2 * kPaceWindow; ++n) {
        rs.ISTEP = n;
        ASSERT_FALSE(stage_stalled(w, rs, 1.0)) << "step " << n;
    }
    rs.ISTEP = 2 * kPaceWindow;
    EXPECT_TRUE(stage_stalled(w, rs, 1.0));
}

} // namespace
} // namespace seep
