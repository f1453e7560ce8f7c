// The band solver's three work pools: --check prints what each must hold
// instead of refusing, and MEMORY OVER names every short pool at once with
// the lines of the file list, or the option, that set them.
#include "tests/nonlinear/nonlinear_support.hpp"
#include "tests/support/command_run.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace e2e {
namespace {

using nl::lines_of;

// Two columns of n nodes numbered up each column: a half band of n + 2 and
// n x 2 x (n + 2) band words, beyond the default POOLD for n = 1200. Node
// and element generation keep the file short.
Input tall_strip(int n) {
    Input in;
    in.NUMNP = 2 * n;
    in.NUMEL = n - 1;
    in.elements = I(1, 10) + I(1, 10) + I(n + 1, 10) + I(n + 2, 10) + I(2, 10) + I(1, 5) +
                  F(0, 10) + "\n" + I(n - 1, 10) + std::string(40, ' ') + I(1, 5) + "\n";
    in.materials = material(1, 1, 0.3, 0.01);
    in.nodes = node(1, 1, 0, 0, 1) + node(n, 0, 0, n, 0) + node(n + 1, 0, 1, 0, 0) +
               node(2 * n, 1, 1, n, 0);
    return in;
}

std::string line_starting(const std::string& text, const std::string& head) {
    for (const std::string& l : lines_of(text))
        if (l.rfind(head, 0) == 0) return l;
    return {};
}

// The values of "--pools A,B,C" in `text`.
std::string advised(const std::string& text) {
    std::smatch m;
    const std::regex pools("--pools ([0-9]+,[0-9]+,[0-9]+)");
    return std::regex_search(text, m, pools) ? m[1].str() : std::string();
}

TEST(Pools, CheckPrintsWhatTheBandSolverNeedsAndTheAdviceClearsIt) {
    const int n = 1200;
    const long long words = 2LL * n * (n + 2);
    const std::string dir = make_dir("pools_check");
    write_file(dir + "/IN.DAT", tall_strip(n).text());
    for (const char* solver : {"band", "pcg", "cholesky"}) {
        const ProgramRun r =
            run_args(dir, SEEPLINE_SOLVER, std::string("IN.DAT --check --solver ") + solver);
        SCOPED_TRACE(solver + std::string("\n") + r.out + r.err);
        EXPECT_EQ(r.status, 0);
        const std::string need = line_starting(r.out, "pools      the band solver needs");
        EXPECT_NE(need.find("POOLD " + std::to_string(words + 4 * n + words)), std::string::npos)
            << need;
        // Without a file list the option is the way to set them.
        EXPECT_NE(r.out.find("short: the equations need BD"), std::string::npos);
        EXPECT_NE(r.out.find("give --pools 1500000,"), std::string::npos);
        EXPECT_NE(r.out.find("the cholesky and amg solvers need no pools"), std::string::npos);
    }
    const ProgramRun band = run_args(dir, SEEPLINE_SOLVER, "IN.DAT --check");
    const ProgramRun again =
        run_args(dir, SEEPLINE_SOLVER, "IN.DAT --check --pools " + advised(band.out));
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out.find("short:"), std::string::npos) << again.out;
    std::filesystem::remove_all(dir);
}

TEST(Pools, MemoryOverNamesEveryShortPoolWithItsLineOrTheOption) {
    const std::string dir = make_dir("pools_over");
    write_file(dir + "/IN.DAT", oversized_model().text());
    // With a file list: its lines 12 and 14.
    write_file(dir + "/WORK.LST", work_list());
    const ProgramRun listed = run_args(dir, SEEPLINE_SOLVER, "IN.DAT -q");
    EXPECT_EQ(listed.status, 1);
    const std::string said = lines_of(listed.err).back();
    for (const char* w :
         {"MEMORY OVER", "needs BS = 1601617 words of POOLR, which holds 1500000 words",
          "need IB = ", "of POOLI, which holds 1500000 words", "POOLR on line 12, POOLI on line 14",
          "WORK.LST", "cholesky and amg solvers need no pools"})
        EXPECT_NE(said.find(w), std::string::npos) << w << "\n" << said;
    EXPECT_EQ(said.find("POOLD on"), std::string::npos) << said;
    // Without one: the option, with sizes that pass the check.
    std::filesystem::remove(dir + "/WORK.LST");
    const ProgramRun bare = run_args(dir, SEEPLINE_SOLVER, "IN.DAT -q");
    EXPECT_EQ(bare.status, 1);
    const std::string option = lines_of(bare.err).back();
    EXPECT_NE(option.find("give --pools 1601617,2500000,"), std::string::npos) << option;
    const ProgramRun raised =
        run_args(dir, SEEPLINE_SOLVER, "IN.DAT -q --pools " + advised(option));
    // The storage now fits; the file then ends where its elements should be.
    EXPECT_EQ(raised.status, 2) << raised.err;
    EXPECT_EQ(raised.err.find("MEMORY OVER"), std::string::npos) << raised.err;
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace e2e
