// Built inputs through the solver: the linear solution of a one-material
// rectangle, the results file read by the documented Python reader, the small
// file of the input-format page, and models that use every boundary kind and
// stage change.
#include "tests/builder/builder_support.hpp"
#include "tests/support/solved_run.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <numeric>
#include <sstream>

namespace {

// Head 10 on the left, 7 on the right, ks 2. On the 3 by 1 rectangle the tests use, the total head
// falls as 10 - x and the flow is 2 x 3/3 x 1 = 2.
const std::string kLinear = R"(title = "LINEAR STRIP"
mesh = "rect.msh"
flow = "vertical"
regime = "confined"
velocities = "darcy"
[soils.sand]
ks = 2.0
theta_s = 0.3
[materials.body]
soil = "sand"
[boundaries.left]
type = "head"
head = 10.0
far_head = true
[boundaries.right]
type = "head"
head = 7.0
far_head = true
)";

// Writes the default WORK.LST and runs the solver in dir with the text IN.DAT and OUT.PRN. Results
// are read only when RESULT.BIN exists, so a failed run returns no steps, and the size asserts
// fail instead of reading a missing file.
e2e::Solved solve(const std::string& dir) {
    e2e::Solved s;
    s.dir = dir;
    e2e::write_file(dir + "/WORK.LST", e2e::work_list());
    s.run = e2e::run_in(dir, SEEPLINE_SOLVER, "IN.DAT\nOUT.PRN\n");
    if (e2e::file_exists(dir + "/RESULT.BIN"))
        s.steps = e2e::read_steps(dir + "/RESULT.BIN", s.header);
    return s;
}

// A failed build is recorded, but the solver still runs in the folder, so its own failure shows
// too. When built is given, it receives the build's run, whose output the linear test searches.
e2e::Solved build_and_solve(const std::string& tag, const std::string& model,
                            const buildtest::Rectangle& r, e2e::ProgramRun* built = nullptr) {
    const std::string dir = e2e::make_dir(tag);
    buildtest::write_rectangle(r, dir + "/rect.msh");
    e2e::write_file(dir + "/model.toml", model);
    const e2e::ProgramRun b = buildtest::build_in(dir, "model.toml -o IN.DAT");
    EXPECT_EQ(b.status, 0) << b.err;
    if (built) *built = b;
    return solve(dir);
}

// Blank lines, trailing ones included, are skipped, so the result is the last line with text, or
// empty when there is none.
std::string last_line(const std::string& text) {
    std::istringstream in(text);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty()) last = line;
    return last;
}

TEST(BuiltModels, AOneMaterialRectangleGivesTheLinearSolution) {
    // Runs once on triangles and once on recombined quadrilaterals, both at mesh size 0.15.
    for (bool quads : {false, true}) {
        buildtest::Rectangle r;
        r.h = 0.15;
        r.recombine = quads;
        e2e::ProgramRun built;
        const e2e::Solved s = build_and_solve("builder_linear", kLinear, r, &built);
        EXPECT_NE(built.out.find("after reverse Cuthill-McKee"), std::string::npos);
        ASSERT_EQ(s.run.status, 0) << s.run.err;
        // rfind at position 0 returning 0 means the last status line starts with NOMARL.
        EXPECT_EQ(last_line(s.status()).rfind("NOMARL", 0), 0u);
        ASSERT_EQ(s.steps.size(), 1u);
        double inflow = 0;
        // Nodes are numbered from 1, and P + y is the total head at each node.
        for (int n = 1; n <= s.header.NUMNP; ++n) {
            const double x = s.header.X[n], y = s.header.Y[n];
            EXPECT_NEAR(s.steps[0].P[n] + y, 10.0 - x, 1e-9) << "node " << n;
            // Only positive nodal fluxes count, so the sum is the inflow alone.
            inflow += std::max(0.0, s.steps[0].Q[n]);
        }
        EXPECT_NEAR(inflow, 2.0, 1e-9); // K dh/L H = 2 x 3/3 x 1
    }
}

TEST(BuiltModels, AFluxAlongACurveIsSharedOutByLengthAndLeavesAtTheHeads) {
    std::string model = kLinear;
    const std::string left = "type = \"head\"\nhead = 10.0\nfar_head = true";
    // The left head becomes an inflow of 0.5 spread along that curve. With the right side held at
    // 7, the head at x = 0 is 7 + 0.25 x 3 = 7.75.
    model.replace(model.find(left), left.size(), "type = \"flux\"\nflux = 0.5");
    buildtest::Rectangle r;
    r.h = 0.15;
    const e2e::Solved s = build_and_solve("builder_flux", model, r);
    ASSERT_EQ(s.steps.size(), 1u);
    double outflow = 0;
    for (int n = 1; n <= s.header.NUMNP; ++n) {
        const double x = s.header.X[n], y = s.header.Y[n];
        // q = 0.5 through a height of 1 with K = 2: the head falls by 0.25 per
        // metre. The nodal fluxes are written in ten columns (eight digits).
        EXPECT_NEAR(s.steps[0].P[n] + y, 7.0 + 0.25 * (3.0 - x), 1e-7) << "node " << n;
        // The exact comparison picks the right-edge nodes, where x is 3.0. Their fluxes must sum
        // to -0.5, the inflow leaving there.
        if (x == 3.0) outflow += s.steps[0].Q[n];
    }
    EXPECT_NEAR(outflow, -0.5, 1e-7);
}

TEST(BuiltModels, TheDocumentedPythonReaderReadsTheResultsFile) {
    buildtest::Rectangle r;
    const e2e::Solved s = build_and_solve("builder_python", kLinear, r);
    ASSERT_EQ(s.steps.size(), 1u);
    // The script prints counts and sums read by the Python reader. The same sums are taken below
    // from the C++ reader, and each pair must agree.
    const std::string script =
        "import sys; sys.path.insert(0, '" SEEPLINE_SOURCE_DIR "/docs')\n"
        "from read_results import read_results\n"
        "mesh, steps = read_results('RESULT.BIN')\n"
        "s = steps[-1]\n"
        "print(len(mesh['x']), len(mesh['elements']), len(steps), s['step'],\n"
        "      repr(float(s['total_head'].sum())), repr(float(s['discharge'].sum())),\n"
        "      int(mesh['elements']['corners'].sum()), int(s['code'].sum()))\n";
    e2e::write_file(s.dir + "/check.py", script);
    const e2e::ProgramRun py = buildtest::run_command(s.dir, SEEPLINE_PYTHON, "check.py");
    ASSERT_EQ(py.status, 0) << py.err;
    double heads = 0, discharge = 0;
    long corners = 0, codes = 0;
    for (int n = 1; n <= s.header.NUMNP; ++n) {
        heads += s.steps[0].P[n] + s.header.Y[n];
        discharge += s.steps[0].Q[n];
        codes += s.steps[0].KODE[n];
    }
    for (int e = 1; e <= s.header.NUMEL; ++e)
        for (int k = 1; k <= 4; ++k) corners += s.header.KX[e][k - 1];
    std::istringstream out(py.out);
    int nodes, elements, steps, step;
    double py_heads, py_discharge;
    long py_corners, py_codes;
    out >> nodes >> elements >> steps >> step >> py_heads >> py_discharge >> py_corners >> py_codes;
    EXPECT_EQ(nodes, s.header.NUMNP);
    EXPECT_EQ(elements, s.header.NUMEL);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(step, 0);
    // Heads are compared to a relative 1e-9 because their sum is large. The discharge sum takes an
    // absolute 1e-12.
    EXPECT_NEAR(py_heads, heads, 1e-9 * std::abs(heads));
    EXPECT_NEAR(py_discharge, discharge, 1e-12);
    EXPECT_EQ(py_corners, corners);
    EXPECT_EQ(py_codes, codes);
}

TEST(Docs, TheOutputsPageQuotesTheReaderAsItIs) {
    const std::string page = e2e::read_file(SEEPLINE_SOURCE_DIR "/docs/outputs.md");
    const std::string reader = e2e::read_file(SEEPLINE_SOURCE_DIR "/docs/read_results.py");
    // The reader file must appear whole, byte for byte, inside one python fence.
    EXPECT_NE(page.find("```python\n" + reader + "```"), std::string::npos);
}

TEST(Docs, TheSmallFileOfTheInputPageRunsToItsStatedAnswer) {
    const std::string page = e2e::read_file(SEEPLINE_SOURCE_DIR "/docs/input-format.md");
    const auto section = page.find("## A complete small file");
    ASSERT_NE(section, std::string::npos);
    // The + 4 skips the opening fence and its newline, so the block runs up to the next fence.
    const auto open = page.find("```\n", section) + 4;
    const auto close = page.find("```\n", open);
    const std::string dir = e2e::make_dir("builder_docs_example");
    e2e::write_file(dir + "/IN.DAT", page.substr(open, close - open));
    const e2e::Solved s = solve(dir);
    ASSERT_EQ(s.run.status, 0) << s.run.err;
    EXPECT_EQ(last_line(s.status()).rfind("NOMARL", 0), 0u);
    EXPECT_NE(s.listing().find(" ***** BAND WIDTH =     6"), std::string::npos);
    ASSERT_EQ(s.steps.size(), 1u);
    // The page's file has 8 nodes and a head falling as 10 - x. The flows at nodes 1 and 5 sum to
    // 1.
    for (int n = 1; n <= 8; ++n)
        EXPECT_NEAR(s.steps[0].P[n] + s.header.Y[n], 10 - s.header.X[n], 1e-12);
    EXPECT_NEAR(s.steps[0].Q[1] + s.steps[0].Q[5], 1.0, 1e-12);
}

} // namespace
