// The solver's command line, one row per way of calling it: the exit status,
// a fragment of what it prints, and exactly the files it writes.
#include "tests/support/command_run.hpp"
#include "tests/support/input_builder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace e2e {
namespace {

// The text of a one-element square, written both as IN.DAT and as model/in.dat in each case
// folder.
std::string unit_square() {
    return square_model(0).text();
}

// One way of calling the solver. The fragment must appear in standard output or error, and an
// empty fragment always matches. Written is the exact set of changed paths, relative to the case
// folder.
struct CommandCase {
    const char* name;
    std::string args;
    int status;
    std::string fragment;          // in standard output or standard error
    std::set<std::string> written; // every file created or changed, nothing else
};

// The unit square's steady run, its balance file too.
const std::set<std::string> kRun = {"IN.PRN",       "RESULT.BIN",   "fort.110",
                                    "fort.56",      "POSTOUT.TXT",  "SCRATCH1.TMP",
                                    "SCRATCH2.TMP", "SCRATCH3.TMP", "IN.balance.csv"};

// Takes the set by value, so kRun stays unchanged for the other rows.
std::set<std::string> with(std::set<std::string> files, const std::string& more) {
    files.insert(more);
    return files;
}

// An empty value is refused as no value is, never taken as "not given".
std::vector<CommandCase> empty_values() {
    // Each option given '' must fail with status 2 and write nothing. -o is added apart because
    // its message names both spellings, and INPUT covers the positional argument.
    std::vector<CommandCase> out;
    for (const char* option : {"--threads", "--picard", "--storage", "--solver", "--observe",
                               "--dir", "--results", "--work"})
        out.push_back({option,
                       std::string("IN.DAT ") + option + " ''",
                       2,
                       std::string(option) + ": an empty value was given",
                       {}});
    out.push_back({"-o", "IN.DAT -o ''", 2, "-o,--output: an empty value was given", {}});
    out.push_back({"INPUT", "''", 2, "INPUT: an empty value was given", {}});
    return out;
}

std::vector<CommandCase> cases() {
    const char* again = "; run with --help for more";
    // Empty-value rows come first, then the others. The check row passes --dir new yet must write
    // nothing. The row without a file list reads model/in.dat, which has no WORK.LST beside it, so
    // its outputs take the input's name.
    std::vector<CommandCase> all = empty_values();
    const std::vector<CommandCase> others = {
        {"help", "--help", 0, "Example:\n  seepage_solver examples/earth_dam/DAM.DAT", {}},
        {"version", "--version", 0, "seepage_solver 1.0.0", {}},
        {"no input", "--quiet", 2, std::string("INPUT is required") + again, {}},
        {"unknown option", "IN.DAT --frobnicate", 2, "--frobnicate", {}},
        {"missing value", "IN.DAT --dir", 2, "--dir", {}},
        {"unknown solver",
         "IN.DAT --solver fastest",
         2,
         "--solver: 'fastest' is not one of band|pcg|cholesky|amg",
         {}},
        {"unknown storage form",
         "IN.DAT --storage roomy",
         2,
         "--storage: 'roomy' is not capacity or conservative",
         {}},
        {"quiet and verbose", "IN.DAT --quiet --verbose", 2, "excludes", {}},
        {"missing input", "NOPE.DAT", 2, "INPUT: no file 'NOPE.DAT'", {}},
        {"listing over the input", "IN.DAT -o ./IN.DAT", 2, "is the same file as the input", {}},
        {"default run", "IN.DAT", 0, "status  done", kRun},
        {"quiet run", "IN.DAT --quiet", 0, "", kRun},
        {"verbose run", "IN.DAT --verbose", 0, "   <<<<<  OK! OK!  NORMAL TERMINATION  >>>>> ",
         kRun},
        {"progress off a terminal", "IN.DAT --progress", 0, "status  done", kRun},
        {"check", "IN.DAT --check --dir new", 0, "model      4 nodes, 1 elements, 1 materials", {}},
        {"pcg and storage form", "IN.DAT --solver pcg --storage conservative", 0,
         "solver  pcg (NSOLV 1)", with(kRun, "fort.55")},
        {"output folder",
         "IN.DAT --dir out -o listing.txt --results R2.BIN",
         0,
         "status  done",
         {"listing.txt", "listing.balance.csv", "R2.BIN", "out/fort.110", "out/fort.56",
          "out/POSTOUT.TXT", "out/SCRATCH1.TMP", "out/SCRATCH2.TMP", "out/SCRATCH3.TMP"}},
        {"no file list",
         "model/in.dat",
         0,
         "status  done",
         {"model/in.prn", "model/in.balance.csv", "model/in.bin", "model/fort.110", "model/fort.56",
          "model/POSTOUT.TXT"}},
    };
    all.insert(all.end(), others.begin(), others.end());
    return all;
}

// Only names in after are walked, so a file removed during the run is not reported. A name counts
// as changed when it is new or its content differs.
std::set<std::string> changed(const std::map<std::string, std::string>& before,
                              const std::map<std::string, std::string>& after) {
    std::set<std::string> out;
    for (const auto& [name, text] : after) {
        const auto was = before.find(name);
        if (was == before.end() || was->second != text) out.insert(name);
    }
    return out;
}

TEST(CommandLine, EachCallEndsWithItsStatusAndWritesExactlyItsFiles) {
    for (const CommandCase& c : cases()) {
        // Each case gets a fresh folder with IN.DAT, WORK.LST and model/in.dat. The snapshot taken
        // before the run is what the written set is measured against.
        const std::string dir = make_dir("cli");
        write_file(dir + "/IN.DAT", unit_square());
        write_file(dir + "/WORK.LST", work_list());
        std::filesystem::create_directory(dir + "/model");
        write_file(dir + "/model/in.dat", unit_square());
        const auto before = snapshot(dir);
        const ProgramRun r = run_args(dir, SEEPLINE_SOLVER, c.args);
        EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.out << r.err;
        EXPECT_NE((r.out + r.err).find(c.fragment), std::string::npos) << c.name << "\n"
                                                                       << r.out << r.err;
        EXPECT_EQ(changed(before, snapshot(dir)), c.written) << c.name;
        if (c.written.empty()) {
            // A call that writes nothing must not create the folder that --dir names, which the
            // check row asks for.
            EXPECT_FALSE(file_exists(dir + "/new")) << c.name;
        }
        if (c.status == 2) {
            // The only newline must be the last character, so each refusal is a single line
            // beginning with the program's name.
            EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << c.name << ": one line\n" << r.err;
            EXPECT_EQ(r.err.rfind("seepage_solver: ", 0), 0u) << c.name;
        }
        // A successful quiet run prints nothing on either stream.
        if (c.args.find("--quiet") != std::string::npos && c.status == 0) {
            EXPECT_EQ(r.out + r.err, "") << c.name;
        }
    }
}

// The console report: a header, one line per print-out step, a summary that
// names the files written with their sizes.
TEST(CommandLine, ReportShowsHeaderStepLinesAndSummary) {
    const std::string dir = make_dir("report");
    write_file(dir + "/IN.DAT", unit_square());
    write_file(dir + "/WORK.LST", work_list());
    const ProgramRun r = run_args(dir, SEEPLINE_SOLVER, "IN.DAT");
    ASSERT_EQ(r.status, 0) << r.err;
    // The report begins with the version, the input's full path and the band solver, NSOLV 0,
    // chosen without --solver.
    EXPECT_EQ(r.out.rfind("seepage_solver 1.0.0\ninput   " + dir +
                              "/IN.DAT\n"
                              "solver  band (NSOLV 0)\n",
                          0),
              0u)
        << r.out;
    // The line for step 0 at time 0, with no iterations.
    EXPECT_NE(r.out.find("\n       0   0.0000E+00      0              -        -   0.0000E+00"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("steps 1, iterations 0, restarts 0, unconverged steps 0, CPU "),
              std::string::npos);
    // The summary's byte count must match the size of RESULT.BIN as written.
    const std::size_t size = read_file(dir + "/RESULT.BIN").size();
    EXPECT_NE(r.out.find("RESULT.BIN (" + std::to_string(size) + " bytes)\n"), std::string::npos)
        << r.out;
}

// Without a file list the scratch files live in a private folder under
// TMPDIR, which the run removes at its end.
TEST(CommandLine, PrivateScratchFolderIsRemovedAtTheEnd) {
    // in.dat has no WORK.LST beside it, so the run keeps its scratch files in a private folder
    // under the given TMPDIR.
    const std::string dir = make_dir("private");
    Input in = square_model(0);
    in.INCOR = 0; // the copies go to the scratch files
    write_file(dir + "/in.dat", in.text());
    std::filesystem::create_directory(dir + "/tmp");
    const ProgramRun r = run_args(dir, SEEPLINE_SOLVER, "in.dat --quiet", "TMPDIR=" + dir + "/tmp");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(file_exists(dir + "/in.bin"));
    // The results sit beside the input as in.bin, and the empty TMPDIR shows the private folder
    // was removed.
    EXPECT_TRUE(std::filesystem::is_empty(dir + "/tmp"));
}

} // namespace
} // namespace e2e
