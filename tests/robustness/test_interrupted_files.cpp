// Ctrl-C and SIGTERM sent to result_converter while it writes: it stops
// after the step under way with the signal's status, and leaves neither an
// output nor a partial ".part" file behind; an earlier output of the same
// name stays as it was.
#include "common/app/exit_status.hpp"
#include "tests/support/command_run.hpp"
#include "tests/support/input_builder.hpp"
#include "tests/support/solved_run.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

namespace e2e {
namespace {

namespace fs = std::filesystem;

// A confined plane section of 20 x 40 nodes stepping to TMAX = `steps`, with
// every step printed: as many step records as steps.
Input printed_steps(int steps) {
    const Grid g = uniform_grid(20, 19.0, 40, 39.0);
    Input in = grid_model(g);
    in.IFLOW = 2;
    in.KSTAGE = -1;
    in.materials = material(1, 1, 0.3, 1e-3);
    in.TMAX = steps;
    for (int k = 1; k <= steps; ++k) in.TPRINT.push_back(k);
    in.NT = steps;
    in.nodes = grid_nodes(g, [&](int, int j) -> NodeValues {
        return {j == 0 ? 1 : 0, 45.0 - g.y[j], j == g.ny - 1 ? 0.01 : 0.0};
    });
    return in;
}

std::vector<std::string> files_ending(const std::string& dir, const std::string& ending) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().ends_with(ending))
            out.push_back(e.path().filename().string());
    return out;
}

// Stops the program, signals it and lets it go on, so that the signal is
// taken while it is still writing however fast the machine is.
void signal_while_held(int pid, int sig) {
    ::kill(pid, SIGSTOP);
    ::kill(pid, sig);
    ::kill(pid, SIGCONT);
}

TEST(InterruptedConverter, LeavesNoOutputAndNoPartialFile) {
    const std::string dir = make_dir("converter_signal");
    write_file(dir + "/IN.DAT", printed_steps(150).text());
    write_file(dir + "/WORK.LST", work_list());
    const ProgramRun solved = run_args(dir, SEEPLINE_SOLVER, "IN.DAT -q");
    ASSERT_EQ(solved.status, 0) << solved.err;
    write_file(dir + "/out.pvd", "an earlier output\n");
    for (const int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(sig == SIGINT ? "SIGINT" : "SIGTERM");
        const Started s = start_args(dir, SEEPLINE_CONVERTER, "RESULT.BIN --to vtu -o out");
        const bool seen = wait_until([&] { return !files_ending(dir, ".part").empty(); }, 60);
        if (seen) signal_while_held(s.pid, sig);
        const ProgramRun r = wait_for(s);
        ASSERT_TRUE(seen) << "the conversion ended before a partial file was seen: " << r.err;
        EXPECT_EQ(r.status, sig == SIGINT ? app::kInterrupted : app::kTerminated) << r.err;
        EXPECT_NE(r.err.find(std::string("interrupted by ") +
                             (sig == SIGINT ? "SIGINT" : "SIGTERM") + " after "),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(files_ending(dir, ".part"), std::vector<std::string>{});
        EXPECT_EQ(files_ending(dir, ".vtu"), std::vector<std::string>{});
        EXPECT_EQ(files_ending(dir, ".vtp"), std::vector<std::string>{});
        EXPECT_EQ(read_file(dir + "/out.pvd"), "an earlier output\n");
    }
}

} // namespace
} // namespace e2e
