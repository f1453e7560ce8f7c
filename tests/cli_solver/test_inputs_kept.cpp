// Nothing a run reads is written, renamed or removed by it, whatever the
// names: every output (listing, results, status files, balance, observations,
// phreatic line, scratch files, address database, the earlier outputs kept as
// ".previous") is compared with every input (input data file, file list,
// observation file, address database) by identity, and a clash is refused
// with status 2 before anything is written.
#include "tests/support/command_run.hpp"
#include "tests/support/input_builder.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace e2e {
namespace {

const char* const kObservations = "[observations.h]\nkind = \"head\"\nnode = 1\n";

struct ClashCase {
    const char* name;
    std::string files;   // shell commands that set the folder up, after IN.DAT and obs.toml
    std::string args;    // the command line; empty: the dialogue with `answers`
    std::string answers; // the dialogue's two names
    std::string message; // in the one line on standard error
    int IPCGDB = 0;      // 1: the run reads the address database fort.55
};

std::vector<ClashCase> cases() {
    return {
        {"listing over the observation file", "", "IN.DAT --observe obs.toml -o obs.toml", "",
         "is the same file as the observation file"},
        {"results over the observation file", "", "IN.DAT --observe obs.toml --results obs.toml",
         "", "is the same file as the observation file"},
        {"observations over the observation file", "cp obs.toml IN.observations.csv",
         "IN.DAT --observe IN.observations.csv", "", "the observations file '"},
        {"balance over the observation file", "cp obs.toml IN.balance.csv",
         "IN.DAT --observe IN.balance.csv", "", "the water-balance file '"},
        {"phreatic line over the observation file", "cp obs.toml IN.phreatic.csv",
         "IN.DAT --observe IN.phreatic.csv", "", "the phreatic-line file '"},
        {"listing over the observation file found beside the input", "cp obs.toml IN.observe.toml",
         "IN.DAT -o IN.observe.toml", "", "is the same file as the observation file"},
        {"phreatic line over the input", "mv IN.DAT IN.phreatic.csv", "IN.phreatic.csv -o IN.PRN",
         "", "the phreatic-line file '"},
        {"address database written over the input", "mv IN.DAT fort.55", "fort.55 --solver pcg", "",
         "the address database 'fort.55' is the same file as the input data file"},
        {"listing over the address database read", "", "IN.DAT --solver pcg -o fort.55", "",
         "is the same file as the address database 'fort.55'", 1},
        {"earlier listing kept over the observation file", "cp obs.toml IN.PRN.previous",
         "IN.DAT --observe IN.PRN.previous", "", "the earlier output kept '"},
        {"earlier observations kept over the observation file",
         "cp obs.toml IN.observations.csv.previous",
         "IN.DAT --observe IN.observations.csv.previous", "", "the earlier output kept '"},
        {"a hard link of the observation file as the listing", "ln obs.toml IN.PRN",
         "IN.DAT --observe obs.toml", "", "is the same file as the observation file"},
        {"a symbolic link to the observation file as the listing", "ln -s obs.toml link.prn",
         "IN.DAT --observe obs.toml -o link.prn", "", "is the same file as the observation file"},
        {"dialogue: listing over the observation file beside the input",
         "cp obs.toml IN.observe.toml", "", "IN.DAT\nIN.observe.toml\n",
         "the listing 'IN.observe.toml' is the same file as the observation file"},
        {"dialogue: status file over the observation file beside the input",
         "mv obs.toml fort.110; ln -s fort.110 IN.observe.toml", "", "IN.DAT\nOUT.PRN\n",
         "the status file 'fort.110' is the same file as the observation file"},
    };
}

TEST(InputsKept, AnOutputThatIsAnInputIsRefusedBeforeAnythingIsWritten) {
    for (const ClashCase& c : cases()) {
        const std::string dir = make_dir("kept");
        Input in = square_model(0);
        in.IPCGDB = c.IPCGDB;
        write_file(dir + "/IN.DAT", in.text());
        write_file(dir + "/WORK.LST", work_list());
        write_file(dir + "/obs.toml", kObservations);
        if (!c.files.empty()) {
            ASSERT_EQ(std::system(("cd '" + dir + "' && " + c.files).c_str()), 0) << c.name;
        }
        const auto before = snapshot(dir);
        const ProgramRun r = c.args.empty() ? run_in(dir, SEEPLINE_SOLVER, c.answers)
                                            : run_args(dir, SEEPLINE_SOLVER, c.args + " --quiet");
        EXPECT_EQ(r.status, 2) << c.name << "\n" << r.out << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << c.name << ": one line\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find("refusing to overwrite it"), std::string::npos) << c.name;
        auto after = snapshot(dir);
        for (const char* console : {"answers.txt", "stdout.txt", "stderr.txt"}) // the dialogue's
            after.erase(console);
        EXPECT_EQ(after, before) << c.name << ": the folder changed";
    }
}

// The same files under names that do not clash run as before.
TEST(InputsKept, DistinctFilesStillRun) {
    for (const std::string& args :
         {std::string("IN.DAT --observe obs.toml"), std::string("fort.55"),
          std::string("IN.DAT --observe IN.PRN.previous.toml")}) {
        const std::string dir = make_dir("distinct");
        write_file(dir + "/IN.DAT", square_model(0).text());
        write_file(dir + "/fort.55", square_model(0).text());
        write_file(dir + "/WORK.LST", work_list());
        write_file(dir + "/obs.toml", kObservations);
        write_file(dir + "/IN.PRN.previous.toml", kObservations);
        const ProgramRun r = run_args(dir, SEEPLINE_SOLVER, args + " --quiet");
        EXPECT_EQ(r.status, 0) << args << "\n" << r.err;
    }
}

} // namespace
} // namespace e2e
