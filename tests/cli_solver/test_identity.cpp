// One engine behind both modes: on every example and with both solvers, the
// command line writes the same listing, status files and results file as the
// dialogue (POSTOUT.TXT apart from its CPU seconds).
#include "tests/support/command_run.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace e2e {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// NSOLV is the 13th I5 field of control record 6, the input's sixth line.
std::string with_nsolv(const std::string& input, int NSOLV) {
    std::vector<std::string> l = lines(input);
    l[5].resize(std::max<std::size_t>(l[5].size(), 65), ' ');
    l[5].replace(60, 5, I(NSOLV, 5));
    std::string out;
    for (const std::string& s : l) out += s + "\n";
    return out;
}

// The CPU seconds (columns 38-52 of each line) differ from run to run.
std::string without_cpu(const std::string& postout) {
    std::string out;
    for (std::string s : lines(postout)) out += (s.size() > 52 ? s.replace(37, 15, "*") : s) + "\n";
    return out;
}

std::string copy_example(const fs::path& example, const std::string& tag) {
    const std::string dir = make_dir(tag);
    for (const auto& e : fs::directory_iterator(example)) fs::copy(e.path(), dir);
    return dir;
}

TEST(Identity, CommandLineWritesWhatTheDialogueWrites) {
    const fs::path examples = fs::path(SEEPLINE_SOURCE_DIR) / "examples";
    int compared = 0;
    for (const auto& e : fs::directory_iterator(examples)) {
        if (!fs::exists(e.path() / "WORK.LST")) continue;
        const std::vector<std::string> answers = lines(read_file((e.path() / "answers.txt")));
        const std::string input = answers.at(0), listing = answers.at(1);
        const std::string results = lines(read_file(e.path() / "WORK.LST")).at(3);
        for (const char* solver : {"band", "pcg"}) {
            const int NSOLV = std::string(solver) == "pcg" ? 1 : 0;
            const std::string name = e.path().filename().string() + " " + solver;
            const std::string dialogue = copy_example(e.path(), "dialogue");
            write_file(dialogue + "/" + input,
                       with_nsolv(read_file(dialogue + "/" + input), NSOLV));
            const ProgramRun d = run_in(dialogue, SEEPLINE_SOLVER, input + "\n" + listing + "\n");
            ASSERT_EQ(d.status, 0) << name << d.err;

            const std::string cli = copy_example(e.path(), "cli");
            const ProgramRun c = run_args(
                cli, SEEPLINE_SOLVER, input + " --quiet --dir out --solver " + std::string(solver));
            ASSERT_EQ(c.status, 0) << name << c.err;
            for (const std::string& f :
                 {listing, results, std::string("fort.110"), std::string("fort.56")})
                EXPECT_TRUE(read_file(dialogue + "/" + f) == read_file(cli + "/out/" + f))
                    << name << ": " << f;
            EXPECT_EQ(without_cpu(read_file(dialogue + "/POSTOUT.TXT")),
                      without_cpu(read_file(cli + "/out/POSTOUT.TXT")))
                << name;
            ++compared;
        }
    }
    EXPECT_GT(compared, 0);
}

} // namespace
} // namespace e2e
