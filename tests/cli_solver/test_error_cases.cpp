// Runs whose job cannot be done: each ends with its own exit status and a
// last line on standard error that says what went wrong, and leaves the
// user's files as they were. The listing and status lines of these runs are
// checked by the e2e and nonlinear areas.
#include "tests/nonlinear/nonlinear_support.hpp"
#include "tests/support/command_run.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace e2e {
namespace {

using nl::lines_of;

Input unit_square() {
    return square_model(0.01);
}

Input clockwise_square() {
    Input in = unit_square();
    in.elements = I(1, 10) + I(1, 10) + I(4, 10) + I(3, 10) + I(2, 10) + I(1, 5) + F(0, 10) + "\n";
    return in;
}

Input nodes_out_of_order() {
    Input in = unit_square();
    in.nodes =
        node(1, 1, 0, 0, 1) + node(3, 1, 1, 1, 0) + node(2, 1, 1, 0, 0) + node(4, 1, 0, 1, 1);
    return in;
}

Input no_prescribed_head() {
    Input in = unit_square();
    in.nodes =
        node(1, 0, 0, 0, 1) + node(2, 0, 1, 0, 0) + node(3, 0, 1, 1, 0) + node(4, 0, 0, 1, 1);
    return in;
}

// Transient confined flow whose only print-out time comes before TMAX.
Input print_times_end_early() {
    Input in = unit_square();
    in.KSTAGE = -1;
    in.TMAX = 3;
    in.NT = 1;
    in.TPRINT = {1};
    return in;
}

// Rain ponding a dry column (the nonlinear area's model).
Input ponding(double DT, int ITMAX, double rain) {
    const nl::Column col;
    Input in = col.input(rain, -10);
    in.ITMAX = ITMAX;
    in.DT = DT;
    in.DTMAX = 0.4;
    in.TMAX = 1.6;
    in.TOL = 1e-3;
    return in;
}

Input unconverged_last_step() {
    return ponding(0.4, 3, 5);
}

Input unconverged_steady_step() {
    Input in = ponding(0.1, 30, 0.2);
    in.KSTAGE = 1;
    in.ITMAX0 = 3;
    in.TOL = 1e-14;
    in.stages = "";
    return in;
}

Input too_many_nodes_for_scratch_copies() {
    Input in = oversized_model();
    in.NUMNP = 8193;
    in.INCOR = 0;
    return in;
}

// One element joining node 1 to node 30000: a band of 9e8 words (7.2 GB)
// that the pools of WORK.LST allow, so only the allocation can refuse it.
[[maybe_unused]] Input band_beyond_memory() {
    Input in;
    in.NUMNP = 30000;
    in.NUMEL = 1;
    in.elements =
        I(1, 10) + I(1, 10) + I(2, 10) + I(30000, 10) + I(3, 10) + I(1, 5) + F(0, 10) + "\n";
    return in;
}

[[maybe_unused]] std::string pools(const std::string& sizes) {
    return work_list() + "\n\n\n\n\n\n\n" + sizes;
}

// Whatever the machine's overcommit rule, 4 GB of address space refuses 7.2 GB.
[[maybe_unused]] const char* const kMemoryLimit = "ulimit -v 4000000;";

struct ErrorCase {
    const char* name;
    std::function<Input()> input;
    std::string work;    // WORK.LST; empty: the usual one
    std::string answers; // the dialogue's answers; empty: `args` on the command line
    std::string args;
    int status;
    std::string message;             // on the last line of standard error
    std::vector<std::string> absent; // files that must not exist afterwards
    // Shell words run in the folder first (dialogue), or put before the
    // command (command line).
    std::string before = {};
};

// A run that stops before its analysis writes no status line (POSTOUT.TXT,
// opened with the other channels, may be there but empty).
const std::vector<std::string> kStatus = {"fort.110", "fort.56"};

std::vector<ErrorCase> cases() {
    const std::string dlg = "IN.DAT\nOUT.PRN\n";
    return {
        {"mesh error",
         clockwise_square,
         "",
         dlg,
         "",
         2,
         "mesh error: element 1 (corners 1 4 3 2): its area is zero or negative",
         {}},
        {"node records out of order",
         nodes_out_of_order,
         "",
         dlg,
         "",
         2,
         "IN.DAT line 12, columns 1-10 (I10): node number = 2",
         {}},
        {"steady step unconverged",
         unconverged_steady_step,
         "",
         dlg,
         "",
         6,
         "error in initial condition: the steady step did not converge within ITMAX0 = 3",
         {}},
        {"last step accepted unconverged",
         unconverged_last_step,
         "",
         dlg,
         "",
         3,
         "the run ended with an unconverged step accepted after 3 restarts",
         {}},
        {"singular system", no_prescribed_head, "", dlg, "", 7, "singular system", {}},
        {"print-out times end before TMAX",
         print_times_end_early,
         "",
         dlg,
         "",
         15,
         "stopped with code 9999: the print-out times ended before the final time",
         {}},
        {"pool too small", oversized_model, "", dlg, "", 1,
         "needs BS = 1601617 words of POOLR, which holds 1500000 words", kStatus},
        {"scratch copies refused", too_many_nodes_for_scratch_copies, "", dlg, "", 1,
         "set INCOR = 1", kStatus},
        {"listing is the input", unit_square, "", "IN.DAT\nIN.DAT\n", "", 2,
         "the listing 'IN.DAT' is the same file as the input data file 'IN.DAT'", kStatus},
        {"listing is WORK.LST", unit_square, "", "IN.DAT\n./WORK.LST\n", "", 2,
         "is the same file as the file list", kStatus},
        {"listing is the results file", unit_square, "", "IN.DAT\nsub/../RESULT.BIN\n", "", 2,
         "is the same file as the listing", kStatus, "mkdir sub;"},
        {"results file is the input", unit_square, work_list("IN.DAT"), dlg, "", 2,
         "the results file 'IN.DAT' is the same file as the input data file", kStatus},
        {"status file is the input",
         unit_square,
         "",
         "fort.110\nOUT.PRN\n",
         "",
         2,
         "the status file 'fort.110' is the same file as the input data file",
         {"OUT.PRN"},
         "cp IN.DAT fort.110;"},
        {"old status files replaced", [] { return Input{}; }, "", dlg, "", 2, "IN.DAT line 2",
         kStatus, "echo 'NOMARL, 0.0  ,0  ' > fort.110; echo 1 > fort.56; echo 1 > POSTOUT.TXT;"},
        {"no WORK.LST", unit_square, "-", dlg, "", 2, "WORK.LST: file not found", kStatus},
    };
}

// The sanitizers' allocator ends a failed `new` itself and needs more address
// space than the limit leaves, so this case runs in the plain build only.
std::vector<ErrorCase> all_cases() {
    std::vector<ErrorCase> all = cases();
#ifndef __SANITIZE_ADDRESS__
    all.push_back({"band beyond memory", band_beyond_memory, pools("0\n2000000000\n"), "",
                   "IN.DAT --quiet", 1,
                   "out of memory: the band store of 900000000 words (7200000000 bytes)", kStatus,
                   kMemoryLimit});
#endif
    return all;
}

TEST(ErrorCases, EachEndsWithItsStatusAndSaysWhyAndLeavesTheInputsAlone) {
    for (const ErrorCase& c : all_cases()) {
        const std::string dir = make_dir("error");
        write_file(dir + "/IN.DAT", c.input().text());
        if (c.work != "-") write_file(dir + "/WORK.LST", c.work.empty() ? work_list() : c.work);
        if (!c.before.empty() && c.args.empty()) {
            ASSERT_EQ(std::system(("cd '" + dir + "' && " + c.before).c_str()), 0) << c.name;
        }
        std::map<std::string, std::string> inputs = snapshot(dir);
        for (const std::string& name : c.absent) inputs.erase(name);
        inputs.erase("POSTOUT.TXT");
        const ProgramRun r = c.args.empty() ? run_in(dir, SEEPLINE_SOLVER, c.answers)
                                            : run_args(dir, SEEPLINE_SOLVER, c.args, c.before);
        EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.err;
        ASSERT_FALSE(r.err.empty()) << c.name;
        const std::string last = lines_of(r.err).back();
        EXPECT_EQ(last.rfind("seepage_solver: ", 0), 0u) << c.name << ": " << last;
        EXPECT_NE(last.find(c.message), std::string::npos) << c.name << ": " << last;
        for (const auto& [name, text] : inputs)
            if (name != "answers.txt") {
                EXPECT_TRUE(file_exists(dir + "/" + name)) << c.name << ": " << name;
                EXPECT_EQ(read_file(dir + "/" + name), text) << c.name << ": " << name;
            }
        for (const std::string& name : c.absent)
            EXPECT_FALSE(file_exists(dir + "/" + name)) << c.name << ": " << name;
        if (c.absent == kStatus) {
            EXPECT_EQ(read_file(dir + "/POSTOUT.TXT"), "") << c.name;
        }
    }
}

// The normal ends: a run whose fort.110 ends with NOMARL, and the mesh check
// asked for alone, exit 0; a failed run's banner is followed by its reason.
TEST(ErrorCases, OnlyNomarlAndTheMeshCheckAloneEndWithStatusZero) {
    Input only = unit_square();
    only.IMESH = 1;
    for (const Input& in : {unit_square(), only}) {
        const Solved s = solve_with(SEEPLINE_SOLVER, in, "normal");
        EXPECT_EQ(s.run.status, 0) << s.run.err;
        EXPECT_EQ(s.run.err, "");
        if (in.IMESH == 0) {
            EXPECT_EQ(lines_of(s.status()).back(), "NOMARL, 0.0  ,0  ");
        }
    }
    const Solved failed = solve_with(SEEPLINE_SOLVER, clockwise_square(), "failed");
    EXPECT_EQ(lines_of(failed.run.out).back(), "   <<<<<  OK! OK!  NORMAL TERMINATION  >>>>> ");
    EXPECT_EQ(lines_of(failed.run.err).size(), 1u);
}

// Names are taken whole, however long, with their folders.
TEST(ErrorCases, LongNamesWithFoldersAreTakenWhole) {
    const std::string dir = make_dir("long");
    ASSERT_EQ(std::system(("mkdir -p '" + dir + "/data' '" + dir + "/out'").c_str()), 0);
    const std::string input = "data/a_model_with_a_long_name.dat";
    const std::string results = "out/results_of_the_long_named_model.bin";
    write_file(dir + "/" + input, unit_square().text());
    write_file(dir + "/WORK.LST", work_list(results));
    const ProgramRun r =
        run_in(dir, SEEPLINE_SOLVER, input + "\nout/the_listing_of_a_long_named_model.prn\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(file_exists(dir + "/out/the_listing_of_a_long_named_model.prn"));
    results::Header h;
    EXPECT_EQ(read_steps(dir + "/" + results, h).size(), 1u);
}

} // namespace
} // namespace e2e
