// One engine behind both modes: on every example and with both solvers, the
// command line writes the same listing, status files and results file as the
// dialogue (POSTOUT.TXT apart from its CPU seconds).
#include "tests/support/command_run.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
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

struct Pair {
    fs::path example;
    std::string solver; // band or pcg
};

// Runs one example both ways; returns what differs (empty: nothing).
std::string compare(const Pair& p) {
    const std::vector<std::string> answers = lines(read_file(p.example / "answers.txt"));
    const std::string input = answers.at(0), listing = answers.at(1);
    const std::string results = lines(read_file(p.example / "WORK.LST")).at(3);
    const std::string name = p.example.filename().string() + " " + p.solver + ": ";

    const std::string dialogue = copy_example(p.example, "dialogue");
    const std::string text = read_file(dialogue + "/" + input);
    write_file(dialogue + "/" + input, with_nsolv(text, p.solver == "pcg" ? 1 : 0));
    const ProgramRun d = run_in(dialogue, SEEPLINE_SOLVER, input + "\n" + listing + "\n");
    if (d.status != 0) return name + "dialogue status " + std::to_string(d.status) + d.err;

    const std::string cli = copy_example(p.example, "cli");
    const ProgramRun c =
        run_args(cli, SEEPLINE_SOLVER, input + " --quiet --dir out --solver " + p.solver);
    if (c.status != 0) return name + "command-line status " + std::to_string(c.status) + c.err;
    std::string diff;
    for (const std::string& f : {listing, results, std::string("fort.110"), std::string("fort.56")})
        if (read_file(dialogue + "/" + f) != read_file(cli + "/out/" + f)) diff += name + f + "\n";
    if (without_cpu(read_file(dialogue + "/POSTOUT.TXT")) !=
        without_cpu(read_file(cli + "/out/POSTOUT.TXT")))
        diff += name + "POSTOUT.TXT\n";
    return diff;
}

#ifdef __SANITIZE_ADDRESS__
// The sanitizer build runs the examples some twenty times slower; it checks
// the memory of the one engine with the band solver, while the plain build
// proves the identity with both.
const char* const kSolvers[] = {"band"};
#else
const char* const kSolvers[] = {"band", "pcg"};
#endif

TEST(Identity, CommandLineWritesWhatTheDialogueWrites) {
    std::vector<Pair> pairs;
    for (const auto& e : fs::directory_iterator(fs::path(SEEPLINE_SOURCE_DIR) / "examples"))
        if (fs::exists(e.path() / "WORK.LST"))
            for (const char* solver : kSolvers) pairs.push_back({e.path(), solver});
    ASSERT_FALSE(pairs.empty());
    // The runs are independent processes: all at once, to keep the wall time
    // of the slow builds (sanitizers) in bounds.
    std::vector<std::future<std::string>> runs;
    for (const Pair& p : pairs) runs.push_back(std::async(std::launch::async, compare, p));
    for (auto& r : runs) EXPECT_EQ(r.get(), "");
}

} // namespace
} // namespace e2e
