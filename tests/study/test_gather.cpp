// Gathering the tables from members' status files and observations tables
// (written here by hand, as the solver writes them), and the statistics.
#include "study/gather.hpp"
#include "study/member_status.hpp"
#include "study/observations_table.hpp"
#include "study/statistics.hpp"
#include "tests/study/study_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace study {
namespace {

TEST(Statistics, PercentilesMomentsAndExceedance) {
    const Summary s = summarize({5, 1, 4, 2, 3});
    EXPECT_EQ(s.used, 5u);
    EXPECT_DOUBLE_EQ(s.mean, 3.0);
    EXPECT_DOUBLE_EQ(s.sd, std::sqrt(2.5));
    EXPECT_DOUBLE_EQ(s.min, 1.0);
    EXPECT_DOUBLE_EQ(s.p05, 1.2);
    EXPECT_DOUBLE_EQ(s.p50, 3.0);
    EXPECT_DOUBLE_EQ(s.p95, 4.8);
    EXPECT_DOUBLE_EQ(s.max, 5.0);
    const Exceedance e = exceedance({1, 2, 3, 4}, 2.5);
    EXPECT_DOUBLE_EQ(e.p, 0.5);
    EXPECT_DOUBLE_EQ(e.se, 0.25);
    EXPECT_TRUE(std::isnan(summarize({}).mean));
}

TEST(Statistics, SpearmanRanksTiesAndMonotoneRelations) {
    EXPECT_EQ(ranks({10, 20, 20, 5}), (std::vector<double>{2, 3.5, 3.5, 1}));
    // Any increasing relation has a rank correlation of 1, a decreasing one -1.
    EXPECT_DOUBLE_EQ(spearman({1, 2, 3, 4}, {1, 8, 27, 1000}), 1.0);
    EXPECT_DOUBLE_EQ(spearman({1, 2, 3, 4}, {9, 7, 3, 1}), -1.0);
    EXPECT_NEAR(spearman({1, 2, 3, 4, 5}, {2, 1, 4, 3, 5}), 0.8, 1e-12);
    EXPECT_TRUE(std::isnan(spearman({1, 2}, {1, 2})));
    EXPECT_TRUE(std::isnan(spearman({1, 2, 3}, {4, 4, 4})));
}

ObservationsTable table_of(const std::string& text) {
    studytest::Scratch s("obs");
    e2e::write_file(s.path("M.observations.csv"), text);
    ObservationsTable t;
    EXPECT_TRUE(read_observations(s.path("M.observations.csv"), t));
    return t;
}

TEST(Gather, AnOutputIsReducedOverTheRun) {
    const ObservationsTable t = table_of("stage,step,time,q.in,q.out,q.net,wt\n,,d,,,,\n"
                                         "1,1,1.0,1.0,0,1.0,\n"
                                         "1,2,2.0,3.0,0,3.0,4.5\n"
                                         "1,3,4.0,2.0,0,2.0,4.0\n");
    Output q;
    q.name = "q";
    q.quantity = "in";
    struct Case {
        Reduction r;
        double time, fraction, expected;
    } cases[] = {
        {Reduction::Last, 0, 0, 2.0},       {Reduction::Max, 0, 0, 3.0},
        {Reduction::Min, 0, 0, 1.0},        {Reduction::AtTime, 2.0, 0, 3.0},
        {Reduction::AtTime, 3.0, 0, 2.5},   // between steps: linear
        {Reduction::Fraction, 0, 0.5, 1.0}, // 1.0 already is half of 2.0
        {Reduction::Fraction, 0, 1.0, 1.5}, // 2.0 first reached between t=1 and t=2
    };
    for (const Case& c : cases) {
        q.reduction = c.r;
        q.time = c.time;
        q.fraction = c.fraction;
        std::string why;
        EXPECT_DOUBLE_EQ(reduce_output(q, t, why), c.expected) << int(c.r) << " " << c.time;
        EXPECT_EQ(why, "");
    }
    Output wt;
    wt.name = "wt";
    std::string why;
    EXPECT_DOUBLE_EQ(reduce_output(wt, t, why), 4.0);
    wt.reduction = Reduction::AtTime;
    wt.time = 1.0; // an empty cell: no water table at that step
    EXPECT_TRUE(std::isnan(reduce_output(wt, t, why)));
    EXPECT_NE(why, "");
    Output missing;
    missing.name = "h";
    EXPECT_TRUE(std::isnan(reduce_output(missing, t, why)));
    EXPECT_EQ(why, "no column h in the observations");
}

// Three members: two finished well, one failed; a fourth has not run.
TEST(Gather, TablesCoverTheFinishedMembers) {
    studytest::Scratch scratch("gather");
    Study s;
    s.model.template_path = scratch.path("M.tpl");
    Output q;
    q.name = "q";
    q.kind = "flux";
    q.quantity = "net";
    q.thresholds = {1.5};
    s.outputs = {q};
    StudyFolder f{scratch.path("m.study")};
    MemberTable t;
    t.names = {"k"};
    t.rows = {{1.0}, {2.0}, {3.0}, {4.0}};
    const double q_of[] = {1.0, 2.0};
    for (int i = 1; i <= 3; ++i) {
        const std::string dir = f.member(i, 4);
        std::filesystem::create_directories(dir);
        MemberStatus st;
        st.finished = true;
        st.seconds = 0.5;
        if (i == 3) {
            st.status = 2;
            st.message = "seepage_solver: bad, \"very\" bad";
        } else {
            e2e::write_file(dir + "/M.observations.csv",
                            "stage,step,time,q.in,q.out,q.net\n,,,,,\n1,0,0,1,0," +
                                std::to_string(q_of[i - 1]) + "\n");
        }
        write_status(dir, st);
    }
    const Gathered g = gather_members(s, f, t);
    ASSERT_EQ(g.finished.size(), 3u);
    EXPECT_EQ(failed_members(g), 1);
    write_tables(s, f, t, g);
    EXPECT_EQ(e2e::read_file(f.results_csv()),
              "member,k,q,status,seconds,message\n"
              "1,1,1,0,0.500,\n"
              "2,2,2,0,0.500,\n"
              "3,3,,2,0.500,\"seepage_solver: bad, \"\"very\"\" bad\"\n");
    EXPECT_EQ(e2e::read_file(f.summary_csv()),
              "quantity,used,failed,mean,sd,min,p05,p50,p95,max,threshold,p_exceed,p_exceed_se\n"
              "q,2,1,1.5,0.7071067811865476,1,1.05,1.5,1.95,2,1.5,0.5,0.3535533905932738\n");
    EXPECT_EQ(e2e::read_file(f.sensitivity_csv()), "quantity,parameter,spearman,members\nq,k,,2\n");
}

} // namespace
} // namespace study
