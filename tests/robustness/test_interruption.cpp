// Ctrl-C and SIGTERM sent to a running solver: the run stops after the step
// it is in, with whole records in every output, ERROR on fort.110, a last line
// in the listing, the step and time on standard error, no private folder left
// behind, and the status a shell gives such an end (130, 143). A rerun in the
// same folder keeps the outputs of the run before until it has done its job.
#include "common/app/exit_status.hpp"
#include "tests/support/command_run.hpp"
#include "tests/support/input_builder.hpp"
#include "tests/support/solved_run.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <map>
#include <sstream>
#include <thread>

namespace e2e {
namespace {

namespace fs = std::filesystem;

// A confined plane section 20 x 40 nodes, a head at its base and an inflow at
// its top, stepping with a fixed DT to TMAX: `steps` steps, printed every
// fifth step up to the 200th.
Input long_run(double steps) {
    const Grid g = uniform_grid(20, 19.0, 40, 39.0);
    Input in = grid_model(g);
    in.IFLOW = 2;
    in.KSTAGE = -1;
    in.materials = material(1, 1, 0.3, 1e-3);
    in.DT = 1;
    in.DTMAX = 1;
    in.DMUL = 1;
    in.TMAX = steps;
    for (int k = 5; k < 200 && k < steps; k += 5) in.TPRINT.push_back(k);
    in.TPRINT.push_back(steps);
    in.NT = static_cast<int>(in.TPRINT.size());
    in.nodes = grid_nodes(g, [&](int, int j) -> NodeValues {
        return {j == 0 ? 1 : 0, 45.0 - g.y[j], j == g.ny - 1 ? 0.01 : 0.0};
    });
    return in;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream ss(text);
    for (std::string l; std::getline(ss, l);) out.push_back(l);
    return out;
}

int started_steps(const std::string& dir) {
    int n = 0;
    for (const std::string& l : lines(read_file(dir + "/fort.110")))
        if (l.rfind("T,", 0) == 0) ++n;
    return n;
}

struct Interrupted {
    ProgramRun run;
    std::string dir;
    std::string file(const std::string& name) const { return read_file(dir + "/" + name); }
};

// Runs `in` in `dir` (IN.DAT, OUT.PRN) and sends `sig` once a few steps are
// done; a run that does not stop within a minute is killed.
ProgramRun interrupt(const std::string& dir, const Input& in, int sig) {
    write_file(dir + "/IN.DAT", in.text());
    // The steps are counted on this run's fort.110, not on one left before.
    fs::remove(dir + "/fort.110");
    fs::create_directories(dir + "/../tmp_" + fs::path(dir).filename().string());
    const std::string tmp = dir + "/../tmp_" + fs::path(dir).filename().string();
    const Started s =
        start_args(dir, SEEPLINE_SOLVER, "IN.DAT -o OUT.PRN --quiet", {"TMPDIR=" + tmp});
    const bool running = wait_until([&] { return started_steps(dir) >= 12; }, 120);
    ::kill(s.pid, sig);
    bool ended = false;
    std::thread guard([&] {
        if (!wait_until([&] { return ended; }, 60)) ::kill(s.pid, SIGKILL);
    });
    ProgramRun r = wait_for(s);
    ended = true;
    guard.join();
    EXPECT_TRUE(running) << "the run did not reach its 12th step";
    EXPECT_TRUE(fs::is_empty(tmp)) << "the private folder was left behind";
    return r;
}

// The step number named in the message "... after step N (TIME = ...".
int step_named(const std::string& err) {
    const std::size_t at = err.find("after step ");
    return at == std::string::npos ? -1 : std::atoi(err.c_str() + at + 11);
}

TEST(Interruption, ASignalEndsTheRunAfterAWholeStep) {
    struct Case {
        int signal;
        const char* name;
        int status;
    };
    for (const Case& c :
         {Case{SIGINT, "SIGINT", app::kInterrupted}, Case{SIGTERM, "SIGTERM", app::kTerminated}}) {
        SCOPED_TRACE(c.name);
        const std::string dir = make_dir("interrupt");
        write_file(dir + "/WORK.LST", work_list());
        const ProgramRun r = interrupt(dir, long_run(1e6), c.signal);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(std::string("interrupted by ") + c.name + " after step "),
                  std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("(TIME = "), std::string::npos) << r.err;
        const int last = step_named(r.err);
        ASSERT_GE(last, 12) << r.err;

        const std::vector<std::string> status = lines(read_file(dir + "/fort.110"));
        ASSERT_FALSE(status.empty());
        EXPECT_EQ(status.back(), "ERROR, 0.0  ,0  ");
        EXPECT_EQ(started_steps(dir), last) << "fort.110 holds the steps begun";
        const std::vector<std::string> listing = lines(read_file(dir + "/OUT.PRN"));
        ASSERT_FALSE(listing.empty());
        EXPECT_NE(listing.back().find(std::string("run interrupted by ") + c.name),
                  std::string::npos)
            << listing.back();

        // One balance row per completed step, each whole.
        const std::string balance = read_file(dir + "/OUT.balance.csv");
        ASSERT_FALSE(balance.empty());
        EXPECT_EQ(balance.back(), '\n');
        const std::vector<std::string> rows = lines(balance);
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(last) + 1);
        const auto cells = [](const std::string& l) { return std::count(l.begin(), l.end(), ','); };
        for (const std::string& row : rows) EXPECT_EQ(cells(row), cells(rows.front())) << row;

        // The results file holds the print-out steps up to the last one done.
        results::Header h;
        std::vector<results::Step> steps;
        EXPECT_NO_THROW(steps = read_steps(dir + "/RESULT.BIN", h));
        ASSERT_FALSE(steps.empty());
        EXPECT_EQ(h.NUMNP, 800);
        EXPECT_EQ(steps.back().ISTEP, last / 5 * 5);
    }
}

// Run A completes; B and C are interrupted in the same folder; D completes.
// Every output of A, its observations and phreatic line too, is kept.
TEST(Interruption, ARerunKeepsTheEarlierOutputsUntilItHasDoneItsJob) {
    const std::string dir = make_dir("rerun");
    write_file(dir + "/WORK.LST", work_list());
    write_file(dir + "/IN.observe.toml", "[observations.h]\nkind = \"head\"\nnode = 1\n");
    const std::vector<std::string> outputs = {"OUT.PRN", "RESULT.BIN", "OUT.balance.csv",
                                              "OUT.observations.csv", "OUT.phreatic.csv"};
    // Those that a run interrupted after step 12 cannot have written alike.
    const std::vector<std::string> changed = {"OUT.PRN", "RESULT.BIN"};
    write_file(dir + "/IN.DAT", long_run(20).text());
    const ProgramRun a = run_args(dir, SEEPLINE_SOLVER, "IN.DAT -o OUT.PRN --quiet");
    ASSERT_EQ(a.status, 0) << a.err;
    std::map<std::string, std::string> first;
    for (const std::string& f : outputs) first[f] = read_file(dir + "/" + f);
    EXPECT_EQ(lines(first["OUT.observations.csv"]).size(), 22u);

    for (const char* run : {"B", "C"}) {
        SCOPED_TRACE(run);
        const ProgramRun r = interrupt(dir, long_run(1e6), SIGINT);
        EXPECT_EQ(r.status, app::kInterrupted) << r.err;
        EXPECT_NE(r.err.find("the earlier run's outputs are kept as"), std::string::npos) << r.err;
        for (const std::string& f : outputs) {
            EXPECT_TRUE(read_file(dir + "/" + f + ".previous") == first[f]) << f;
            EXPECT_NE(r.err.find(f + ".previous"), std::string::npos) << f;
            EXPECT_TRUE(file_exists(dir + "/" + f)) << f;
        }
        for (const std::string& f : changed) EXPECT_FALSE(read_file(dir + "/" + f) == first[f]);
    }

    write_file(dir + "/IN.DAT", long_run(20).text());
    const ProgramRun d = run_args(dir, SEEPLINE_SOLVER, "IN.DAT -o OUT.PRN --quiet");
    ASSERT_EQ(d.status, 0) << d.err;
    for (const std::string& f : outputs) {
        EXPECT_FALSE(file_exists(dir + "/" + f + ".previous")) << f;
        EXPECT_TRUE(read_file(dir + "/" + f) == first[f]) << f;
    }
}

} // namespace
} // namespace e2e
