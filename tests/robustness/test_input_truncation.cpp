// Input data files cut short at a line boundary: the solver reports the end of
// the file at the line it needed, with status 2, unless the cut lies beyond
// everything the run reads; then the run is the same as with the whole file.
#include "tests/robustness/robust_models.hpp"
#include "tests/robustness/robust_support.hpp"

#include <gtest/gtest.h>

namespace robust {
namespace {

// The run stopped at the end of the file while it needed line `wanted`.
std::string check_end_of_file(const SolverRun& r, std::size_t wanted) {
    if (std::string why = disorder(r.o); !why.empty()) return why;
    const std::string at = "IN.DAT line " + std::to_string(wanted) + ":";
    if (r.o.status != 2 || r.o.err.find(at) == std::string::npos ||
        r.o.err.find("end of file") == std::string::npos)
        return "expected status 2 and \"" + at + " ... end of file\"; " + describe(r.o);
    if (r.o.out.find(kBanner) != std::string::npos || r.listing.find(kBanner) != std::string::npos)
        return "a cut file ended with the normal-termination banner";
    if (r.status_file.find("NOMARL") != std::string::npos)
        return "a cut file left the normal status line in fort.110";
    return {};
}

std::string last_line(const std::string& text) {
    const std::vector<std::string> l = lines_of(text);
    return l.empty() ? std::string() : l.back();
}

TEST(InputTruncation, OwnModelsStopAtTheLineTheyNeedAndEndNormallyOnlyWhenComplete) {
    for (const Model& m : {plane_model(), well_model(), mesh_check_model()}) {
        const std::vector<std::string> lines = lines_of(m.text());
        const std::size_t L = lines.size();
        const std::vector<std::string> bad = run_parallel(L + 1, [&](std::size_t k) {
            const SolverRun r = solve(first_lines(lines, k), "trunc");
            if (k < m.lines_read) {
                std::string why = check_end_of_file(r, k + 1);
                return why.empty() ? why
                                   : "cut after line " + std::to_string(k) +
                                         " (next: " + m.lines[k].group + "): " + why;
            }
            if (!normal_end(r)) return "cut after line " + std::to_string(k) + ": " + describe(r.o);
            if (m.early_end) {
                if (r.o.out.find("MESH CHECK ONLY!! NORMAL TERMINATION") == std::string::npos)
                    return std::string("mesh-check-only run without its message");
                if (!r.status_file.empty()) return std::string("early end wrote fort.110");
                return std::string();
            }
            if (last_line(r.status_file) != "NOMARL, 0.0  ,0  \n")
                return "complete file: last status line " + last_line(r.status_file);
            return std::string();
        });
        for (const std::string& b : bad) ADD_FAILURE() << m.name << " model: " << b;
    }
}

// Which cuts of an example to run: every line of the control records and
// the first groups, a stride through long record lists, and the last lines
// (stage-change records), as many as a full run's time allows.
std::vector<std::size_t> example_cuts(std::size_t L, double full_seconds) {
    const std::size_t dense = 25, middle = 15;
    const std::size_t stride = L > dense ? std::max<std::size_t>(1, (L - dense) / middle) : 1;
    const std::size_t late =
        std::clamp<std::size_t>(static_cast<std::size_t>(4.0 / std::max(full_seconds, 0.05)), 1, 8);
    std::vector<std::size_t> extra;
    for (std::size_t k = L > late ? L - late : 0; k < L; ++k) extra.push_back(k);
    std::vector<std::size_t> cuts = sample_offsets(L, dense, stride, extra);
    cuts.pop_back(); // L itself is the full run
    return cuts;
}

TEST(InputTruncation, ExamplesStopAtTheLineTheyNeedOrRunAsTheWholeFile) {
    if (examples().empty()) GTEST_SKIP() << "no examples/*/*.DAT";
    for (const Example& ex : examples()) {
        if (!ex.usable) {
            // Not the input data file of a complete run (a point or selection file).
            std::printf("skipped %s: the whole file does not run to a normal end\n",
                        ex.path.c_str());
            continue;
        }
        const std::vector<std::string> lines = lines_of(ex.text);
        const std::vector<std::size_t> cuts = example_cuts(lines.size(), ex.seconds);
        // 'E': stopped at the end of the file; 'S': the same run as the whole file.
        std::vector<char> kind(cuts.size(), '?');
        const std::vector<std::string> bad = run_parallel(cuts.size(), [&](std::size_t i) {
            const std::size_t k = cuts[i];
            const SolverRun r = solve(first_lines(lines, k), "trunc", ex.work_list);
            if (check_end_of_file(r, k + 1).empty()) {
                kind[i] = 'E';
                return std::string();
            }
            if (same_run(r, ex.full)) {
                kind[i] = 'S';
                return std::string();
            }
            return "cut after line " + std::to_string(k) + ": " + check_end_of_file(r, k + 1);
        });
        for (const std::string& b : bad) ADD_FAILURE() << ex.path << ": " << b;
        // Lines a run needs come before the lines it never reads.
        for (std::size_t i = 1; i < cuts.size(); ++i)
            EXPECT_FALSE(kind[i - 1] == 'S' && kind[i] == 'E')
                << ex.path << ": cut after line " << cuts[i - 1]
                << " ran as the whole file, a longer cut after line " << cuts[i]
                << " stopped at its end";
    }
}

} // namespace
} // namespace robust
