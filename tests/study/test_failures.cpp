// Failures told apart: the solver's statuses for an unconverged steady step
// and a singular system are their own (the README's table says the same),
// the study counts failed members per status, and says when failing goes
// with a parameter, since the members left are then no random sample.
#include "common/app/exit_status.hpp"
#include "common/records/records.hpp"
#include "study/failures.hpp"
#include "study/gather.hpp"
#include "tests/study/study_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

namespace study {
namespace {

// The statuses of the README's exit-status table ("| 130, 143 | ..." rows).
std::set<int> readme_statuses() {
    const std::string readme = e2e::read_file(std::string(SEEPLINE_SOURCE_DIR) + "/README.md");
    const std::size_t from = readme.find("\n## Exit statuses\n");
    const std::size_t to = readme.find("\n## ", from + 1);
    std::istringstream table(readme.substr(from, to - from));
    std::set<int> statuses;
    for (std::string line; std::getline(table, line);) {
        if (line.rfind("| ", 0) != 0) continue;
        std::istringstream numbers(line.substr(2, line.find(" |", 1) - 2));
        for (std::string n; std::getline(numbers, n, ',');)
            if (n.find_first_not_of(" 0123456789") == std::string::npos)
                statuses.insert(std::stoi(n));
    }
    return statuses;
}

TEST(Failures, EveryStatusOfTheProgramsIsInTheReadmeTable) {
    const std::set<int> documented = readme_statuses();
    std::set<int> words;
    for (const app::StatusMeaning& m : app::kStatusMeanings) {
        EXPECT_TRUE(documented.count(m.status)) << m.status << " " << m.words;
        EXPECT_TRUE(words.insert(m.status).second) << m.status << " twice";
    }
    // The table's other rows are the stop codes' low bytes.
    for (int code : {9999, 999, 1111}) words.insert(rec::exit_status(rec::StopCode{code}));
    EXPECT_EQ(documented, words);
}

// 20 members, parameter k = 1..20 and u, which does not go with k.
struct Members {
    std::vector<std::vector<double>> values;
    std::vector<int> statuses;
    std::vector<bool> failed;
};

Members members_failing(const std::vector<int>& failing, int status) {
    Members m;
    const double u[] = {3, 9, 1, 7, 5, 2, 8, 4, 6, 10, 3, 9, 1, 7, 5, 2, 8, 4, 6, 10};
    for (int i = 0; i < 20; ++i) {
        m.values.push_back({i + 1.0, u[i]});
        const bool fails = std::find(failing.begin(), failing.end(), i + 1) != failing.end();
        m.failed.push_back(fails);
        m.statuses.push_back(fails ? status : 0);
    }
    return m;
}

TEST(Failures, FailingIsLinkedToAParameterOnlyBeyondChance) {
    const double limit = 1.959963984540054 / std::sqrt(19.0);
    const struct {
        const char* name;
        std::vector<int> failing;
        bool linked; // to k, negatively
    } cases[] = {
        {"the five lowest k fail", {1, 2, 3, 4, 5}, true},
        {"the three lowest k fail", {1, 2, 3}, true},
        {"failures spread over k", {2, 7, 11, 16, 19}, false},
        {"one failure in the middle", {10}, false},
        {"no failure", {}, false},
    };
    for (const auto& c : cases) {
        const Members m = members_failing(c.failing, app::kSteadyUnconverged);
        const FailureReport r = report_failures({&m.failed, &m.values, &m.statuses});
        EXPECT_EQ(r.members, 20u);
        EXPECT_DOUBLE_EQ(r.critical, limit);
        ASSERT_EQ(r.links.size(), c.linked ? 1u : 0u) << c.name;
        if (c.linked) {
            EXPECT_EQ(r.links[0].parameter, 0u) << c.name;
            EXPECT_LT(r.links[0].spearman, -limit) << c.name;
        }
        EXPECT_EQ(status_counts(r.by_status),
                  c.failing.empty() ? "" : "6:" + std::to_string(c.failing.size()));
    }
    EXPECT_TRUE(std::isnan(chance_limit(2)));
}

// Under independence every set of failed members is as likely as any other:
// over all of them, the share linked to a parameter is the false-alarm rate,
// which must stay near the 5 % the critical value stands for (the normal
// approximation of the rank correlation's spread is not exact for a few
// members: 5.3 % for 5 failures among 20).
TEST(Failures, FalseLinksAreAboutOneInTwentyUnderIndependence) {
    const struct {
        int members, failed;
        double at_least; // the test is not needlessly blind either
    } cases[] = {{10, 3, 0.02}, {12, 6, 0.02}, {20, 5, 0.03}, {20, 1, 0.0}, {20, 2, 0.02}};
    for (const auto& c : cases) {
        std::vector<std::vector<double>> values;
        for (int i = 0; i < c.members; ++i) values.push_back({i + 1.0});
        std::vector<bool> failed(c.members, false);
        std::fill(failed.end() - c.failed, failed.end(), true);
        const std::vector<int> statuses(c.members, app::kSteadyUnconverged);
        long long sets = 0, linked = 0;
        do {
            ++sets;
            linked += !report_failures({&failed, &values, &statuses}).links.empty();
        } while (std::next_permutation(failed.begin(), failed.end()));
        const double rate = static_cast<double>(linked) / static_cast<double>(sets);
        EXPECT_LE(rate, 0.055) << c.members << " members, " << c.failed << " failed";
        EXPECT_GE(rate, c.at_least) << c.members << " members, " << c.failed << " failed";
    }
}

TEST(Failures, CountsByStatusNameTheStatus) {
    const std::map<int, long long> by = {{7, 1}, {6, 3}, {137, 2}, {0, 1}, {15, 1}};
    EXPECT_EQ(status_counts(by), "0:1 6:3 7:1 15:1 137:2");
    EXPECT_EQ(status_counts_in_words(by),
              "0 (done, but without the value) 1, 6 (steady step unconverged) 3, "
              "7 (singular system) 1, 15 1, 137 (signal 9) 2");
}

// Gathered by hand: members 1-5 (lowest k) did not converge, member 12 was
// singular; the others observed q = k.
TEST(Failures, TheSummaryCountsStatusesAndSaysTheStatisticsAreBiased) {
    studytest::Scratch scratch("biased");
    Study s;
    s.model.template_path = scratch.path("M.tpl");
    Output q;
    q.name = "q";
    q.kind = "flux";
    q.quantity = "net";
    s.outputs = {q};
    StudyFolder f{scratch.path("m.study")};
    MemberTable t;
    t.names = {"k", "u"};
    const Members m = members_failing({1, 2, 3, 4, 5}, app::kSteadyUnconverged);
    t.rows = m.values;
    for (int i = 1; i <= 20; ++i) {
        const std::string dir = f.member(i, 20);
        std::filesystem::create_directories(dir);
        MemberStatus st;
        st.finished = true;
        st.status = i == 12 ? app::kSingular : m.statuses[i - 1];
        if (st.status == 0)
            e2e::write_file(dir + "/M.observations.csv", "stage,step,time,q.in,q.out,q.net\n,,,,,\n"
                                                         "1,0,0,1,0," +
                                                             std::to_string(i) + "\n");
        write_status(dir, st);
    }
    const Gathered g = gather_members(s, f, t);
    write_tables(s, f, t, g);
    const std::string summary = e2e::read_file(f.summary_csv());
    EXPECT_EQ(summary.substr(0, summary.find('\n')),
              "quantity,used,failed,mean,sd,min,p05,p50,p95,max,threshold,p_exceed,p_exceed_se,"
              "failed_by_status,failure_parameter,failure_spearman,failure_critical,biased");
    EXPECT_NE(summary.find("\nq,14,6,"), std::string::npos) << summary;
    EXPECT_NE(summary.find(",,,,6:5 7:1,k,-0.6"), std::string::npos) << summary;
    EXPECT_NE(summary.find(",0.449"), std::string::npos) << summary; // 1.96 / sqrt(19)
    EXPECT_EQ(summary.substr(summary.size() - 3), ",1\n") << summary;
    // Every parameter's link to failing, beside its rank correlation with q.
    const std::string sensitivity = e2e::read_file(f.sensitivity_csv());
    EXPECT_NE(sensitivity.find("quantity,parameter,spearman,members,failure_spearman\n"
                               "q,k,1,14,-0.68"),
              std::string::npos)
        << sensitivity;
    EXPECT_NE(sensitivity.find("\nq,u,"), std::string::npos) << sensitivity;
    std::ostringstream console;
    print_summary(s, f, t, g, console);
    const std::string said = console.str();
    EXPECT_NE(said.find("20 members: 14 done, 6 failed, 0 not run\n"
                        "  failed by status: 6 (steady step unconverged) 5, "
                        "7 (singular system) 1\n"
                        "  failing goes with k: rank correlation -0.6"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("over 20 members, beyond the +-0.450 that chance gives"), std::string::npos)
        << said;
    EXPECT_NE(said.find("is biased"), std::string::npos) << said;
    EXPECT_EQ(said.find("failing goes with u"), std::string::npos) << said;
}

// The strip of the study tests run for real: K-X = 0 leaves its columns of
// nodes floating (a singular system), K-X = -1 is bad input. The study
// records each member's own status and counts them apart.
TEST(Failures, AStudyTellsASingularMemberFromBadInput) {
    studytest::Scratch s("singular");
    studytest::write_strip(s);
    e2e::write_file(s.path("study.toml"), std::string(studytest::kStripModel) +
                                              "[sampling]\nmethod = \"grid\"\n"
                                              "[parameters.k]\nvalues = [1.0, 0.0, -1.0]\n");
    const e2e::ProgramRun r = studytest::study(s, "run study.toml --jobs 1");
    EXPECT_EQ(r.status, app::kUnconverged) << r.out << r.err; // some member failed
    EXPECT_NE(r.out.find("3 members: 1 done, 2 failed, 0 not run\n"
                         "  failed by status: 2 (bad input) 1, 7 (singular system) 1\n"),
              std::string::npos)
        << r.out;
    const std::string results = e2e::read_file(s.path("study.study/results.csv"));
    EXPECT_NE(results.find("\n2,0,7,"), std::string::npos) << results;
    EXPECT_NE(results.find("singular system"), std::string::npos) << results;
    EXPECT_NE(results.find("\n3,-1,2,"), std::string::npos) << results;
}

} // namespace
} // namespace study
