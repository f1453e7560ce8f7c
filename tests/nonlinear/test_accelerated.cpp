// The accelerated Picard iteration (--picard anderson[:DEPTH]) on the
// examples: every print-out step at the same time as the plain iteration's,
// with heads close to its heads, and fewer passes on the recharge problem,
// whose passes are not already at the three every step needs. The
// command line's --picard and --threads choices and their refusals.
#include "tests/nonlinear/nonlinear_support.hpp"
#include "tests/support/command_run.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>

namespace e2e::nl {
namespace {

namespace fs = std::filesystem;

struct Example {
    const char* dir;
    const char* deck;
    double TOL;         // the example's TOL
    bool fewer = false; // its passes are not already at the three a step needs
};

struct ExampleRun {
    ProgramRun run;
    std::vector<results::Step> steps;
    int passes = 0; // the last iteration number of each step, summed
};

// The Picard passes of a listing: the last iteration number of each step.
int passes_in(const std::string& listing) {
    static const std::regex step("TIME STEP =\\s*\\d+"), change("DURING ITERATION\\s*(\\d+) WAS");
    int total = 0, last = 0;
    std::size_t start = 0;
    for (std::size_t end = listing.find('\n'); end != std::string::npos;
         start = end + 1, end = listing.find('\n', start)) {
        const std::string line = listing.substr(start, end - start);
        std::smatch m;
        if (std::regex_search(line, step)) {
            total += last;
            last = 1;
        } else if (std::regex_search(line, m, change)) {
            last = std::stoi(m[1]);
        }
    }
    return total + last;
}

ExampleRun run_example(const Example& e, const std::string& options) {
    const fs::path dir = make_dir(std::string("accelerated_") + e.dir);
    fs::copy(fs::path(SEEPLINE_SOURCE_DIR) / "examples" / e.dir, dir,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    ExampleRun r;
    r.run = run_args(dir.string(), SEEPLINE_SOLVER, std::string(e.deck) + " --quiet " + options);
    results::Header h;
    if (r.run.status == 0) {
        r.steps = read_steps((dir / "RESULTS.BIN").string(), h);
        const fs::path deck(e.deck);
        r.passes = passes_in(read_file((dir / deck.stem()).string() + ".PRN"));
    }
    fs::remove_all(dir);
    return r;
}

class Accelerated : public ::testing::TestWithParam<Example> {};

// Both iterations stop once a pass changes no head by more than TOL, which
// leaves each within a few TOL of the exact step; a moving infiltration front
// (the ponded column) carries such differences from step to step, so the
// print-outs on the way agree within 3 TOL, the last one within TOL.
TEST_P(Accelerated, AgreesWithThePlainIterationWithinTOL) {
    const Example& e = GetParam();
    const ExampleRun plain = run_example(e, "--picard plain");
    ASSERT_EQ(plain.run.status, 0) << plain.run.err;
    for (const char* choice : {"anderson"}) {
        const ExampleRun fast = run_example(e, std::string("--picard ") + choice);
        if (e.fewer) {
            EXPECT_LT(fast.passes, plain.passes * 9 / 10) << plain.passes << " plain passes";
        }
        ASSERT_EQ(fast.run.status, 0) << choice << ": " << fast.run.err;
        ASSERT_EQ(fast.steps.size(), plain.steps.size()) << choice;
        for (std::size_t k = 0; k < plain.steps.size(); ++k) {
            const results::Step& a = plain.steps[k];
            const results::Step& b = fast.steps[k];
            EXPECT_EQ(b.TIME, a.TIME) << choice << " print-out " << k;
            double worst = 0.0;
            for (std::size_t i = 1; i < a.P.size(); ++i)
                worst = std::max(worst, std::fabs(b.P[i] - a.P[i]));
            const bool last = k + 1 == plain.steps.size();
            EXPECT_LE(worst, last ? e.TOL : 3 * e.TOL) << choice << " print-out " << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, Accelerated,
                         ::testing::Values(Example{"recharge", "RECHARGE.DAT", 1e-3, true},
                                           Example{"ponded_column", "COLUMN.DAT", 1e-3},
                                           Example{"pumping_well", "WELL.DAT", 1e-4}),
                         [](const auto& info) { return std::string(info.param.dir); });

// The multigrid solve with loosened early tolerances still ends within TOL
// of the plain iteration with the band solver.
TEST(Accelerated, LoosenedMultigridSolvesEndWithinTOL) {
    const Example e{"recharge", "RECHARGE.DAT", 1e-3};
    const ExampleRun plain = run_example(e, "--solver band");
    const ExampleRun fast = run_example(e, "--solver amg --picard anderson");
    ASSERT_EQ(fast.run.status, 0) << fast.run.err;
    ASSERT_EQ(fast.steps.size(), plain.steps.size());
    const results::Step& a = plain.steps.back();
    const results::Step& b = fast.steps.back();
    for (std::size_t i = 1; i < a.P.size(); ++i) EXPECT_NEAR(b.P[i], a.P[i], e.TOL) << "node " << i;
}

struct Refusal {
    const char* options;
    const char* message;
};

class Choices : public ::testing::TestWithParam<Refusal> {};

TEST_P(Choices, AreRefusedWithTheOptionNamed) {
    const fs::path dir = make_dir("picard_refusal");
    fs::copy(fs::path(SEEPLINE_SOURCE_DIR) / "examples" / "recharge", dir,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const ProgramRun r = run_args(dir.string(), SEEPLINE_SOLVER,
                                  std::string("RECHARGE.DAT --quiet ") + GetParam().options);
    EXPECT_EQ(r.status, 2) << GetParam().options;
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "RECHARGE.PRN")) << GetParam().options;
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Bad, Choices,
    ::testing::Values(Refusal{"--threads 0", "--threads: '0' is not a count from 1 to 1024"},
                      Refusal{"--threads two", "--threads: 'two' is not a count"},
                      Refusal{"--threads -1", "--threads"},
                      Refusal{"--threads 1025", "'1025' is not a count"},
                      Refusal{"--picard newton", "--picard: 'newton' is not plain, anderson"},
                      Refusal{"--picard anderson:0", "'anderson:0'"},
                      Refusal{"--picard anderson:11", "DEPTH from 1 to 10"},
                      Refusal{"--picard anderson:", "'anderson:'"}));

// One thread or two, the same heads: the thread count changes who does the
// arithmetic of the factorization, not its result beyond rounding.
TEST(Threads, OneOrTwoThreadsGiveTheSameHeads) {
    const Example e{"pumping_well", "WELL.DAT", 1e-4};
    const ExampleRun one = run_example(e, "--solver cholesky --threads 1");
    const ExampleRun two = run_example(e, "--solver cholesky --threads 2");
    ASSERT_EQ(one.run.status, 0) << one.run.err;
    ASSERT_EQ(two.run.status, 0) << two.run.err;
    ASSERT_EQ(one.steps.size(), two.steps.size());
    for (std::size_t i = 1; i < one.steps.back().P.size(); ++i)
        EXPECT_NEAR(one.steps.back().P[i], two.steps.back().P[i], 1e-9) << "node " << i;
}

} // namespace
} // namespace e2e::nl
