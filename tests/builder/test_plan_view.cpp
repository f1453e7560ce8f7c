// A model in a horizontal plane: y is a map coordinate, not an elevation, so
// every head the builder writes (boundaries, tables, initial heads, stage
// changes) is the head as given, wherever its nodes lie.
#include "tests/builder/builder_support.hpp"
#include "tests/support/solved_run.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// An aquifer 1000 m along x and 500 m across, between a river along its
// northern edge (y = 500 m) and a canal along its southern edge (y = 0).
const std::string kAquifer = buildtest::rectangle_geo({1000, 500, 125});

const std::string kSoil = R"(
[soils.sand]
ks = 10.0
theta_s = 0.3
[materials.body]
soil = "sand"
)";

e2e::Solved build_and_solve(const std::string& model) {
    e2e::Solved s;
    s.dir = e2e::make_dir("builder_plan_view");
    e2e::write_file(s.dir + "/aquifer.geo", kAquifer);
    e2e::write_file(s.dir + "/model.toml", model + kSoil);
    const e2e::ProgramRun b = buildtest::build_in(s.dir, "model.toml -o IN.DAT");
    EXPECT_EQ(b.status, 0) << b.err;
    e2e::write_file(s.dir + "/WORK.LST", e2e::work_list());
    s.run = e2e::run_in(s.dir, SEEPLINE_SOLVER, "IN.DAT\nOUT.PRN\n");
    EXPECT_EQ(s.run.status, 0) << s.run.err;
    if (e2e::file_exists(s.dir + "/RESULT.BIN"))
        s.steps = e2e::read_steps(s.dir + "/RESULT.BIN", s.header);
    return s;
}

struct NodeRecord {
    double y = 0, head = 0;
};

// The node records of a written file: its only run of 55-column lines
// numbered 1, 2, 3, ...
std::vector<NodeRecord> node_records(const std::string& text) {
    std::vector<NodeRecord> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.size() != 55 || std::stol(line.substr(0, 10)) != static_cast<long>(out.size()) + 1)
            continue;
        out.push_back({std::stod(line.substr(25, 10)), std::stod(line.substr(35, 10))});
    }
    return out;
}

struct PlanCase {
    const char* name;
    std::string model;
    double north, south; // the heads held along y = 500 and y = 0 at the end
};

TEST(PlanView, EveryHeadIsWrittenAndHeldAsGiven) {
    const std::string head = R"(title = "RIVER AND CANAL"
mesh = "aquifer.geo"
flow = "horizontal"
[initial]
head = 1.0
[boundaries.top]
type = "head"
head = 2.0
[boundaries.bottom]
type = "head"
head = 1.0
)";
    // A river stage from a table, a canal lowered by a stage change.
    const std::string table = R"(title = "RIVER TABLE AND CANAL STAGE"
mesh = "aquifer.geo"
flow = "horizontal"
analysis = "transient"
print_times = [1.0, 2.0]
[time]
dt = 0.25
dt_max = 0.25
end = 1.0
weighting = "implicit"
[initial]
head = 1.0
[boundaries.top]
type = "head"
table = [[0.0, 2.0], [2.0, 3.0]]
[boundaries.bottom]
type = "head"
head = 1.0
[[stages]]
heads = { bottom = 0.5 }
time = { dt = 0.25, dt_max = 0.25, growth = 1.0, end = 1.0, tolerance = 1e-3 }
)";
    // The table's head at the middle of the last step of the second stage
    // (each stage's time starts at 0), without storage: 2 + 0.875 / 2.
    for (const PlanCase& c :
         {PlanCase{"constant heads", head, 2.0, 1.0}, PlanCase{"table", table, 2.4375, 0.5}}) {
        SCOPED_TRACE(c.name);
        const e2e::Solved s = build_and_solve(c.model);
        // Written: the river's nodes at 2.0 m, the others at the initial 1.0 m.
        const std::vector<NodeRecord> written = node_records(s.file("IN.DAT"));
        ASSERT_FALSE(written.empty());
        for (const NodeRecord& r : written)
            EXPECT_DOUBLE_EQ(r.head, r.y == 500 ? 2.0 : 1.0) << "y = " << r.y;
        // Solved: the boundaries hold their heads, and the head between
        // them is the straight line of a confined strip.
        ASSERT_FALSE(s.steps.empty());
        const auto& P = s.steps.back().P;
        for (int n = 1; n <= s.header.NUMNP; ++n)
            EXPECT_NEAR(P[n], c.south + (c.north - c.south) * s.header.Y[n] / 500, 1e-6)
                << "node " << n << " at y = " << s.header.Y[n];
    }
}

TEST(PlanView, ATableHeadBelowTheDatumIsRefused) {
    const std::string dir = e2e::make_dir("builder_plan_view_low");
    e2e::write_file(dir + "/aquifer.geo", kAquifer);
    e2e::write_file(dir + "/model.toml", R"(mesh = "aquifer.geo"
flow = "horizontal"
analysis = "transient"
[boundaries.top]
type = "head"
table = [[0.0, 2.0], [1.0, -0.5]]
)" + kSoil);
    const e2e::ProgramRun b = buildtest::build_in(dir, "model.toml -o IN.DAT");
    EXPECT_EQ(b.status, 2);
    EXPECT_NE(
        b.err.find("model.toml:4: boundaries.top: table: the head -0.5 at time 1 lies below 0"),
        std::string::npos)
        << b.err;
    EXPECT_FALSE(e2e::file_exists(dir + "/IN.DAT"));
}

} // namespace
