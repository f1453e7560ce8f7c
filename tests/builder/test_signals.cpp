// Ctrl-C and SIGTERM sent to seepline_build during its final check of the
// file it wrote: it stops with the signal's status like the other programs,
// writes no input data file (an earlier one stays as it was), and leaves no
// partial file and no private folder behind.
#include "tests/builder/builder_support.hpp"
#include "tests/support/command_run.hpp"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

const std::string kEarlier = "an earlier input data file\n";

// The earth dam meshed finer, so that the solver's check of the file takes
// a while; an earlier OUT.DAT beside it.
std::string fine_dam() {
    const std::string dir = e2e::make_dir("builder_signal");
    for (const auto& f : fs::directory_iterator(SEEPLINE_SOURCE_DIR "/examples/earth_dam"))
        fs::copy_file(f.path(), dir + "/" + f.path().filename().string());
    std::string geo = e2e::read_file(dir + "/dam.geo");
    const std::string from = "d = 0.25;";
    EXPECT_NE(geo.find(from), std::string::npos);
    geo.replace(geo.find(from), from.size(), "d = 0.05;");
    e2e::write_file(dir + "/dam.geo", geo);
    e2e::write_file(dir + "/OUT.DAT", kEarlier);
    fs::create_directory(dir + "/tmp");
    return dir;
}

// Stops the program, signals it and lets it go on, so that the signal is
// taken while it is still checking however fast the machine is.
void signal_while_held(int pid, int sig) {
    ::kill(pid, SIGSTOP);
    ::kill(pid, sig);
    ::kill(pid, SIGCONT);
}

bool holds_deck(const std::string& tmp) {
    for (const auto& e : fs::directory_iterator(tmp))
        if (e.path().filename().string().starts_with("seepline_build_") &&
            fs::exists(e.path() / "IN.DAT"))
            return true;
    return false;
}

struct Case {
    int signal;
    int status;
    const char* output; // OUT.DAT is checked beside it; a link, through a copy in a private folder
};

TEST(Signals, StopTheFinalCheckAndLeaveNothingBehind) {
    for (const Case& c : {Case{SIGINT, 130, "OUT.DAT"}, Case{SIGTERM, 143, "link.DAT"}}) {
        SCOPED_TRACE(c.output);
        const std::string dir = fine_dam();
        const std::string tmp = dir + "/tmp";
        fs::create_symlink("OUT.DAT", dir + "/link.DAT");
        const e2e::Started s = e2e::start_args(
            dir, SEEPLINE_BUILDER, std::string("dam.toml -o ") + c.output, {"TMPDIR=" + tmp});
        const bool regular = std::string(c.output) == "OUT.DAT";
        const bool checking = e2e::wait_until(
            [&] { return regular ? e2e::file_exists(dir + "/OUT.DAT.part") : holds_deck(tmp); },
            120);
        if (checking) signal_while_held(s.pid, c.signal);
        const e2e::ProgramRun r = e2e::wait_for(s);
        ASSERT_TRUE(checking) << "the build ended before its check was seen: " << r.err;
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find("interrupted by SIG"), std::string::npos) << r.err;
        EXPECT_NE(
            r.err.find("during the check of " + std::string(c.output) + ", which was not written"),
            std::string::npos)
            << r.err;
        EXPECT_EQ(r.out.find("wrote " + std::string(c.output)), std::string::npos) << r.out;
        EXPECT_EQ(e2e::read_file(dir + "/OUT.DAT"), kEarlier);
        EXPECT_FALSE(e2e::file_exists(dir + "/OUT.DAT.part"));
        EXPECT_TRUE(fs::is_empty(tmp)) << "a private folder was left behind";
        fs::remove_all(dir);
    }
}

} // namespace
