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
#include <sstream>

namespace study {
namespace {

// summarize sorts its input and interpolates percentiles linearly at position p·(n−1). For 1..5,
// p05 sits at 0.2 between 1 and 2, giving 1.2, and p95 sits at 3.8, giving 4.8. The sd divides by
// n−1: the squared deviations sum to 10, and 10 over 4 is 2.5.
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
    // Only 3 and 4 of the four values lie above 2.5, so p is 0.5, and the error matches
    // sqrt(0.5·0.5/4) = 0.25.
    const Exceedance e = exceedance({1, 2, 3, 4}, 2.5);
    EXPECT_DOUBLE_EQ(e.p, 0.5);
    EXPECT_DOUBLE_EQ(e.se, 0.25);
    // An empty sample gives NaN for its mean rather than a number.
    EXPECT_TRUE(std::isnan(summarize({}).mean));
}

TEST(Statistics, SpearmanRanksTiesAndMonotoneRelations) {
    // Tied values share the mean of the ranks they span: the two 20s take ranks 3 and 4, so both
    // get 3.5.
    EXPECT_EQ(ranks({10, 20, 20, 5}), (std::vector<double>{2, 3.5, 3.5, 1}));
    // Any increasing relation has a rank correlation of 1, a decreasing one -1.
    EXPECT_DOUBLE_EQ(spearman({1, 2, 3, 4}, {1, 8, 27, 1000}), 1.0);
    EXPECT_DOUBLE_EQ(spearman({1, 2, 3, 4}, {9, 7, 3, 1}), -1.0);
    // The rank differences are −1, 1, −1, 1, 0, so the correlation is 1 − 6·4/(5·24) = 0.8.
    EXPECT_NEAR(spearman({1, 2, 3, 4, 5}, {2, 1, 4, 3, 5}), 0.8, 1e-12);
    // Two points, or a column with no spread, give NaN instead of a correlation.
    EXPECT_TRUE(std::isnan(spearman({1, 2}, {1, 2})));
    EXPECT_TRUE(std::isnan(spearman({1, 2, 3}, {4, 4, 4})));
}

// Writes the text to a scratch observations file and reads it back. A failed read is only recorded
// by the EXPECT, and the table is returned anyway.
ObservationsTable table_of(const std::string& text) {
    studytest::Scratch s("obs");
    e2e::write_file(s.path("M.observations.csv"), text);
    ObservationsTable t;
    EXPECT_TRUE(read_observations(s.path("M.observations.csv"), t));
    return t;
}

// The rows at times 1, 2 and 4 give q.in values of 1, 3 and 2. The column is found from the
// output's name, a dot and its quantity.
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
    // Fraction returns a time, not a value. Its target is the fraction times the last value:
    // 0.5·2.0 = 1.0 is met at t = 1. Between steps it interpolates: 1 + (2−1)/(3−1) = 1.5. AtTime
    // interpolates the same way: 3 + (3−2)/(4−2)·(2−3) = 2.5.
    for (const Case& c : cases) {
        q.reduction = c.r;
        q.time = c.time;
        q.fraction = c.fraction;
        std::string why;
        // The message names the reduction and time of a failing case, and a success leaves why
        // empty.
        EXPECT_DOUBLE_EQ(reduce_output(q, t, why), c.expected) << int(c.r) << " " << c.time;
        EXPECT_EQ(why, "");
    }
    // With no quantity, the column is the bare name. The default reduction gives 4.0, the last
    // value, not the maximum 4.5.
    Output wt;
    wt.name = "wt";
    std::string why;
    EXPECT_DOUBLE_EQ(reduce_output(wt, t, why), 4.0);
    wt.reduction = Reduction::AtTime;
    wt.time = 1.0; // an empty cell: no water table at that step
    // A blank cell at the requested time yields NaN and a reason, not zero.
    EXPECT_TRUE(std::isnan(reduce_output(wt, t, why)));
    EXPECT_NE(why, "");
    Output missing;
    missing.name = "h";
    // A column absent from the table yields NaN and the exact reason checked below.
    EXPECT_TRUE(std::isnan(reduce_output(missing, t, why)));
    EXPECT_EQ(why, "no column h in the observations");
}

// Three members: two finished well, one failed; a fourth has not run.
TEST(Gather, TablesCoverTheFinishedMembers) {
    // Member 4 gets no folder, so it is not among the finished members and has no row in
    // results.csv.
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
    // Members 1 and 2 write q.net values of 1 and 2. Member 3 fails with status 2 and writes no
    // observations.
    const double q_of[] = {1.0, 2.0};
    for (int i = 1; i <= 3; ++i) {
        const std::string dir = f.member(i, 4);
        std::filesystem::create_directories(dir);
        MemberStatus st;
        st.finished = true;
        st.seconds = 0.5;
        if (i == 3) {
            st.status = 2;
            // The comma and quotes force the results row to quote the message and double its inner
            // quotes.
            st.message = "seepage_solver: bad, \"very\" bad";
        } else {
            e2e::write_file(dir + "/M.observations.csv",
                            "stage,step,time,q.in,q.out,q.net\n,,,,,\n1,0,0,1,0," +
                                std::to_string(q_of[i - 1]) + "\n");
        }
        write_status(dir, st);
    }
    const Gathered g = gather_members(s, f, t);
    // finished holds the failed member too: three are finished, and one of them failed.
    ASSERT_EQ(g.finished.size(), 3u);
    EXPECT_EQ(failed_members(g), 1);
    write_tables(s, f, t, g);
    // The failed member's q cell is empty, and seconds are written with three decimals.
    EXPECT_EQ(e2e::read_file(f.results_csv()),
              "member,k,q,status,seconds,message\n"
              "1,1,1,0,0.500,\n"
              "2,2,2,0,0.500,\n"
              "3,3,,2,0.500,\"seepage_solver: bad, \"\"very\"\" bad\"\n");
    // The statistics use only the two successful values: mean 1.5, sd sqrt(0.5), p05 1.05 and p95
    // 1.95. Only 2.0 exceeds 1.5, so p is 0.5 with error sqrt(0.25/2). failed_by_status lists
    // status 2 once, and no failure parameter is named.
    EXPECT_EQ(e2e::read_file(f.summary_csv()),
              "quantity,used,failed,mean,sd,min,p05,p50,p95,max,threshold,p_exceed,p_exceed_se,"
              "failed_by_status,failure_parameter,failure_spearman,failure_critical,biased\n"
              "q,2,1,1.5,0.7071067811865476,1,1.05,1.5,1.95,2,1.5,0.5,0.3535533905932738,"
              "2:1,,,1.3859038243496777,0\n");
    // The q–k Spearman is blank because two points give NaN. The failure correlation pairs k
    // values 1, 2, 3 with failure flags 0, 0, 1 (ranks 1.5, 1.5, 3), giving 1.5/sqrt(2·1.5) =
    // 0.866.
    EXPECT_EQ(e2e::read_file(f.sensitivity_csv()),
              "quantity,parameter,spearman,members,failure_spearman\nq,k,,2,0.8660254037844387\n");
}

// A damaged member folder does not make a member look done: each case is
// counted as not run (so `run` starts it afresh) and the console says why.
TEST(Gather, AMemberCountsAsDoneOnlyWithItsWholeStatusAndItsOutputs) {
    // Each case writes one status file and, unless its observations text is empty, the table. It
    // then expects gather to list member 1 as damaged and not finished.
    const std::string whole = "state = \"finished\"\nstatus = 0\nseconds = 0.5\nmessage = \"\"\n";
    const std::string observations = "stage,step,time,q.in,q.out,q.net\n,,,,,\n1,0,0,1,0,1\n";
    struct Case {
        std::string name, status, observations, damage;
    };
    const std::vector<Case> cases = {
        {"observations removed", whole, "", "its observations table M.observations.csv"},
        {"observations without a step", whole, "stage,step,time,q.net\n,,,\n",
         "its observations table M.observations.csv"},
        {"status missing", "state = \"finished\"\nseconds = 0.5\nmessage = \"\"\n", observations,
         "status.toml: its status is not a whole number"},
        {"status a text", "state = \"finished\"\nstatus = \"0\"\nseconds = 0.5\nmessage = \"\"\n",
         observations, "status.toml: its status is not a whole number"},
        {"status out of range",
         "state = \"finished\"\nstatus = -1\nseconds = 0.5\nmessage = \"\"\n", observations,
         "status.toml: its status -1 is not 0 to 255"},
        {"seconds nan", "state = \"finished\"\nstatus = 0\nseconds = nan\nmessage = \"\"\n",
         observations, "status.toml: its seconds are not a time"},
        {"message missing", "state = \"finished\"\nstatus = 0\nseconds = 0.5\n", observations,
         "status.toml: its message is not a text"},
        {"state missing", "status = 0\nseconds = 0.5\nmessage = \"\"\n", observations,
         "status.toml: its state is not"},
        {"not TOML", "status = \n", observations, "status.toml: it cannot be read as TOML"},
    };
    for (const Case& c : cases) {
        studytest::Scratch scratch("damaged");
        Study s;
        s.model.template_path = scratch.path("M.tpl");
        Output q;
        q.name = "q";
        q.kind = "flux";
        q.quantity = "net";
        s.outputs = {q};
        StudyFolder f{scratch.path("m.study")};
        MemberTable t;
        t.names = {"k"};
        t.rows = {{1.0}};
        const std::string dir = f.member(1, 1);
        std::filesystem::create_directories(dir);
        e2e::write_file(dir + "/status.toml", c.status);
        // An empty observations text leaves the file out entirely, which is the removed case.
        if (!c.observations.empty()) e2e::write_file(dir + "/M.observations.csv", c.observations);
        const Gathered g = gather_members(s, f, t);
        EXPECT_TRUE(g.finished.empty()) << c.name;
        ASSERT_EQ(g.damaged.size(), 1u) << c.name;
        // Only the start of the reason is matched, so the message may go on after it.
        EXPECT_NE(g.damaged[0].find("member 1: " + c.damage), std::string::npos)
            << c.name << ": " << g.damaged[0];
        std::ostringstream console;
        // The console summary counts the damaged member as not run and names it.
        print_summary(s, f, t, g, console);
        EXPECT_NE(console.str().find("1 members: 0 done, 0 failed, 1 not run\n"
                                     "  counted as not run: member 1: "),
                  std::string::npos)
            << c.name << ": " << console.str();
    }
}

} // namespace
} // namespace study
