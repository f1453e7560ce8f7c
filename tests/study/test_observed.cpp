// Studies that read quantities back from each member's observations: the
// numbers against a known answer. The strip's discharge is its conductivity,
// so the discharge's distribution is the conductivity's and their rank
// correlation is 1.
#include "tests/study/study_fixture.hpp"

#include <gtest/gtest.h>

namespace studytest {
namespace {

// Eight lognormal k values are drawn. q_peak takes the step with the largest value, and both it
// and q must equal k within a millionth of it.
TEST(Observed, TheStripsDischargeFollowsItsConductivity) {
    SKIP_WITHOUT_OBSERVATIONS();
    Scratch s("observed");
    write_strip(s);
    e2e::write_file(s.path("study.toml"),
                    std::string(kStripModel) +
                        "[sampling]\nmethod = \"monte-carlo\"\nmembers = 8\nseed = 5\n"
                        "[parameters.k]\ndistribution = \"lognormal\"\nmean = 1.0\ncv = 0.3\n"
                        "[outputs.q]\nkind = \"flux\"\nnodes = [1, 2]\nquantity = \"in\"\n"
                        "thresholds = [1.0]\n"
                        "[outputs.q_peak]\nkind = \"flux\"\nnodes = [1, 2]\nquantity = \"in\"\n"
                        "step = \"max\"\n");
    const e2e::ProgramRun r = study(s, "run study.toml --jobs 2");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const Rows results = csv_rows(s.path("study.study/results.csv"));
    // The table holds a header row and one row per member.
    ASSERT_EQ(results.size(), 9u);
    EXPECT_EQ(results[0], (std::vector<std::string>{"member", "k", "q", "q_peak", "status",
                                                    "seconds", "message"}));
    int above = 0;
    for (std::size_t i = 1; i < results.size(); ++i) {
        const double k = number(results[i][1]);
        EXPECT_NEAR(number(results[i][2]), k, 1e-6 * k) << "member " << i;
        EXPECT_NEAR(number(results[i][3]), k, 1e-6 * k) << "member " << i;
        // Counts the members with k above the threshold, which gives the expected exceedance
        // share.
        above += k > 1.0;
    }
    const Rows summary = csv_rows(s.path("study.study/summary.csv"));
    ASSERT_GE(summary.size(), 2u);
    EXPECT_EQ(summary[1][0], "q");
    EXPECT_EQ(summary[1][1], "8");
    // Columns 10 and 11 of summary.csv are threshold and p_exceed, as in its header.
    EXPECT_DOUBLE_EQ(number(summary[1][10]), 1.0);
    EXPECT_DOUBLE_EQ(number(summary[1][11]), above / 8.0);
    const Rows sensitivity = csv_rows(s.path("study.study/sensitivity.csv"));
    ASSERT_GE(sensitivity.size(), 2u);
    EXPECT_EQ(sensitivity[1][0], "q");
    // Discharge rises with k in every member, so the rank correlation is exactly 1.
    EXPECT_DOUBLE_EQ(number(sensitivity[1][2]), 1.0);
    EXPECT_NE(r.out.find("P(q > 1) = "), std::string::npos) << r.out;
}

TEST(Observed, ABuilderModelsGroupsAreUsedByName) {
    SKIP_WITHOUT_OBSERVATIONS();
    Scratch s("groups");
    // Uses the recharge example from the source tree, and the output picks its nodes by the group
    // name ditch.
    const std::string recharge = std::string(SEEPLINE_SOURCE_DIR) + "/examples/recharge/";
    e2e::write_file(
        s.path("study.toml"),
        "[model]\nbuilder = \"" + recharge +
            "recharge.toml\"\n"
            "[sampling]\nmethod = \"grid\"\n"
            "[parameters.ks]\nkey = \"soils.loam.ks\"\nvalues = [0.5, 2.0]\n"
            "[outputs.q_ditch]\nkind = \"flux\"\ngroup = \"ditch\"\nquantity = \"out\"\n");
    const e2e::ProgramRun r = study(s, "run study.toml --jobs 2");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const Rows results = csv_rows(s.path("study.study/results.csv"));
    ASSERT_EQ(results.size(), 3u);
    // Checks only that each member's cell reads as a number, not its value.
    EXPECT_FALSE(std::isnan(number(results[1][2]))) << results[1][2];
    EXPECT_FALSE(std::isnan(number(results[2][2]))) << results[2][2];
}

// A member whose observations were removed is not done: gather says so and
// counts it as not run, and run starts it again.
TEST(Observed, AMemberWithoutItsObservationsIsNotDoneAndRunsAgain) {
    SKIP_WITHOUT_OBSERVATIONS();
    Scratch s("damaged");
    write_strip(s);
    e2e::write_file(s.path("study.toml"),
                    std::string(kStripModel) +
                        "[sampling]\nmethod = \"grid\"\n[parameters.k]\nvalues = [1.0, 2.0]\n"
                        "[outputs.q]\nkind = \"flux\"\nnodes = [1, 2]\nquantity = \"in\"\n");
    ASSERT_EQ(study(s, "run study.toml --jobs 1").status, 0);
    // Removing member 1's table after a finished run makes that member damaged.
    std::filesystem::remove(s.path("study.study/members/0001/STRIP.observations.csv"));
    const e2e::ProgramRun gathered = study(s, "gather study.toml");
    // gather exits with status 3 here, with one member counted as not run, and names the missing
    // table.
    EXPECT_EQ(gathered.status, 3) << gathered.out << gathered.err;
    EXPECT_NE(gathered.out.find("2 members: 1 done, 0 failed, 1 not run\n  counted as not run: "
                                "member 1: its observations table STRIP.observations.csv"),
              std::string::npos)
        << gathered.out;
    // The second run starts member 1 again, so its q returns to k = 1.0 and results.csv has both
    // members.
    const e2e::ProgramRun again = study(s, "run study.toml --jobs 1");
    EXPECT_EQ(again.status, 0) << again.out << again.err;
    const Rows results = csv_rows(s.path("study.study/results.csv"));
    ASSERT_EQ(results.size(), 3u);
    EXPECT_NEAR(number(results[1][2]), 1.0, 1e-6);
}

} // namespace
} // namespace studytest
