// Whole-text cases of seepage_solver: each tests/cases/solver_*/ folder holds
// the input data file, WORK.LST and the typed answers, and under expected/
// every text file the run must leave: the listing OUT.PRN, the console
// (console.txt), POSTOUT.TXT with its CPU seconds written as '#', fort.110
// and fort.56. A file missing from expected/ must not be written at all.
#include "tests/support/e2e_support.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace e2e {
namespace {

namespace fs = std::filesystem;

const fs::path kCases = fs::path(SEEPLINE_SOURCE_DIR) / "tests" / "cases";

// The CPU seconds (columns 38 to 52 of a POSTOUT.TXT line) differ from run
// to run.
std::string mask_cpu(const std::string& text) {
    std::string out = text;
    std::size_t start = 0;
    while (start < out.size()) {
        std::size_t end = out.find('\n', start);
        if (end == std::string::npos) end = out.size();
        if (end - start >= 52) out.replace(start + 37, 15, 15, '#');
        start = end + 1;
    }
    return out;
}

void run_case(const std::string& name) {
    const fs::path src = kCases / name;
    const std::string dir = make_dir(name);
    for (const char* f : {"IN.DAT", "WORK.LST"})
        fs::copy_file(src / f, fs::path(dir) / f, fs::copy_options::overwrite_existing);
    const ProgramRun run = run_in(dir, SEEPLINE_SOLVER, read_file((src / "answers.txt").string()));
    const fs::path expected = src / "expected";
    // Only a run whose fort.110 ends with NOMARL has done its job; one that
    // ends with ERROR (its last step accepted unconverged) says so.
    const std::string status = read_file((expected / "fort.110").string());
    const bool nomarl =
        status.size() >= 18 && status.substr(status.size() - 18) == "NOMARL, 0.0  ,0  \n";
    EXPECT_EQ(run.status, nomarl ? 0 : 3) << run.err;
    EXPECT_EQ(run.err.empty(), nomarl) << run.err;
    EXPECT_EQ(run.out, read_file((expected / "console.txt").string())) << "console of " << name;
    for (const char* f : {"OUT.PRN", "fort.110", "fort.56", "POSTOUT.TXT"}) {
        const std::string produced = dir + "/" + f;
        if (!fs::exists(expected / f)) {
            EXPECT_FALSE(file_exists(produced)) << f << " of " << name;
            continue;
        }
        std::string text = read_file(produced);
        if (std::string(f) == "POSTOUT.TXT") text = mask_cpu(text);
        EXPECT_EQ(text, read_file((expected / f).string())) << f << " of " << name;
    }
}

// Ponded column, KSTAGE -2: a first step that restarts once with half the
// time step, two print-out steps, surface summaries, the final steady step.
TEST(ListingCases, PondedColumnWithARestartAndAFinalSteadyState) {
    run_case("solver_ponding_restart");
}

// Pumped well, NRECUL 1, scratch copies: a step accepted unconverged after
// its restart, the well summaries, and the error status.
TEST(ListingCases, PumpedWellStepAcceptedAfterItsRestart) {
    run_case("solver_well_accepted");
}

} // namespace
} // namespace e2e
