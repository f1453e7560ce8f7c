// End-to-end cases of history_extractor: each tests/cases/history_*/ folder
// holds the typed answers, the input files, a description of the results file
// (model.txt) and every file expected afterwards, compared byte for byte.
//
// model.txt: results file name / title / NUMNP NUMEL / the time of each
// triple / optionally "cut N" (keep only the first N bytes).
// Values of triple k (from 1): Y(i) = 100 - 0.75 i, P(i) = 0.1 i + k,
// Q(i) = -0.001 i k, VX(e) = 1 / (e + k), VY(e) = -2e-5 e k.
#include "common/results/results_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Case folders are looked up under tests/cases of the tree named by SEEPLINE_SOURCE_DIR.
const fs::path kCases = fs::path(SEEPLINE_SOURCE_DIR) / "tests" / "cases";

// Reads a whole file in binary mode so outputs compare byte for byte; a file that cannot be opened
// gives an empty string.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads model.txt and writes the results file it describes into dir under the name given on its
// first line.
void build_results_file(const fs::path& model, const fs::path& dir) {
    std::istringstream in(slurp(model));
    std::string name, title, times_line, extra;
    std::getline(in, name);
    std::getline(in, title);
    results::Header h;
    h.title = title;
    in >> h.NUMNP >> h.NUMEL;
    // Skips the newline after NUMEL, so the next getline reads the times line rather than the
    // empty rest of the counts line.
    in.ignore(1, '\n');
    std::getline(in, times_line);
    long long cut = -1;
    // Any fifth token other than "cut" is ignored, and cut stays -1 when it is absent.
    if (in >> extra && extra == "cut") in >> cut;

    h.X.assign(h.NUMNP + 1, 0.0);
    h.Y.assign(h.NUMNP + 1, 0.0);
    for (int i = 1; i <= h.NUMNP; ++i) {
        h.X[i] = 1.0 * i;
        h.Y[i] = 100.0 - 0.75 * i;
    }
    h.KX.assign(h.NUMEL + 1, {});
    h.SINA.assign(h.NUMEL + 1, 0.0);
    h.COSA.assign(h.NUMEL + 1, 1.0);
    // Element l gets the entries {l, l+1, l+2, l+2, 1}, so element 1 refers to nodes 1, 2 and 3.
    for (int l = 1; l <= h.NUMEL; ++l) h.KX[l] = {l, l + 1, l + 2, l + 2, 1};

    const fs::path file = dir / name;
    {
        results::Writer w = results::create(file.string());
        results::write_header(w, h);
        std::istringstream times(times_line);
        double t = 0.0;
        // Triples are numbered from 1 in the order their times appear, and the loop ends at the
        // first token that does not read as a number.
        for (int k = 1; times >> t; ++k) {
            std::vector<int> KODE(h.NUMNP + 1, 0);
            std::vector<double> P(h.NUMNP + 1, 0.0), Q(h.NUMNP + 1, 0.0);
            std::vector<double> VX(h.NUMEL + 1, 0.0), VY(h.NUMEL + 1, 0.0);
            for (int i = 1; i <= h.NUMNP; ++i) {
                // i % 3 - 1 gives 0 for node 1, 1 for node 2 and -1 for node 3, and then repeats.
                KODE[i] = i % 3 - 1;
                P[i] = 0.1 * i + k;
                Q[i] = -1.0e-3 * i * k;
            }
            for (int l = 1; l <= h.NUMEL; ++l) {
                VX[l] = 1.0 / (l + k);
                VY[l] = -2.0e-5 * l * k;
            }
            results::write_step(w, k, t, KODE, P, Q, VX, VY);
        }
    }
    // The cut is made after the writer's scope has closed, so it trims the finished file.
    if (cut >= 0) fs::resize_file(file, static_cast<std::uintmax_t>(cut));
}

// Lists only the entries directly inside dir; a missing directory gives an empty set.
std::set<std::string> names_in(const fs::path& dir) {
    std::set<std::string> s;
    if (fs::exists(dir))
        for (const auto& e : fs::directory_iterator(dir)) s.insert(e.path().filename().string());
    return s;
}

class HistoryCase : public testing::TestWithParam<std::string> {};

TEST_P(HistoryCase, WritesExactlyTheExpectedFiles) {
    const fs::path src = kCases / GetParam();
    const fs::path root =
        fs::temp_directory_path() / ("seepline_history_" + std::to_string(::getpid())) / GetParam();
    const fs::path work = root / "work";
    fs::remove_all(root);
    fs::create_directories(work);
    if (fs::exists(src / "input")) fs::copy(src / "input", work, fs::copy_options::recursive);
    build_results_file(src / "model.txt", work);
    // These names mark which files are inputs, so any other file the program leaves behind must
    // also appear in expected.
    std::set<std::string> before = names_in(work);

    // The program runs inside work with answers.txt on standard input; stdout and stderr go one
    // level up into root, so they are not counted as files of work.
    const std::string cmd = "cd '" + work.string() + "' && '" SEEPLINE_HISTORY "' < '" +
                            (src / "answers.txt").string() + "' > ../stdout.txt 2> ../stderr.txt";
    const int raw = std::system(cmd.c_str());
    // A run ended by a signal fails here rather than producing a meaningless exit code.
    ASSERT_TRUE(WIFEXITED(raw));
    const int status = WEXITSTATUS(raw);

    const fs::path expected = src / "expected";
    const std::string want_status =
        fs::exists(expected / "exit_status") ? slurp(expected / "exit_status") : "0\n";
    EXPECT_EQ(std::to_string(status) + "\n", want_status);
    EXPECT_EQ(slurp(root / "stdout.txt"), slurp(expected / "stdout.txt"));
    EXPECT_EQ(slurp(root / "stderr.txt"),
              fs::exists(expected / "stderr.txt") ? slurp(expected / "stderr.txt") : "");

    // Every file of the working directory afterwards is either an untouched
    // input or an expected output, and every expected output is there.
    std::set<std::string> want = before;
    for (const std::string& n : names_in(expected))
        if (n != "stdout.txt" && n != "stderr.txt" && n != "exit_status") want.insert(n);
    EXPECT_EQ(names_in(work), want);
    for (const std::string& n : want) {
        // An expected file takes precedence over an input of the same name, so a case can check
        // that an input was rewritten.
        const fs::path source = fs::exists(expected / n) ? expected / n : src / "input" / n;
        if (fs::exists(source)) {
            EXPECT_EQ(slurp(work / n), slurp(source)) << n;
        }
    }
}

// Sorting gives the test instances a stable order regardless of directory order.
std::vector<std::string> history_cases() {
    std::vector<std::string> v;
    for (const auto& e : fs::directory_iterator(kCases)) {
        const std::string n = e.path().filename().string();
        if (e.is_directory() && n.starts_with("history_")) v.push_back(n);
    }
    std::sort(v.begin(), v.end());
    return v;
}

// Each instance is named after its case folder.
INSTANTIATE_TEST_SUITE_P(Cases, HistoryCase, testing::ValuesIn(history_cases()),
                         [](const testing::TestParamInfo<std::string>& p) { return p.param; });

} // namespace
