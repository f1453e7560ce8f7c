// Models that use every kind of boundary condition and stage change, built
// and run: the solver reads them to the end and echoes each group.
#include "tests/builder/builder_support.hpp"
#include "tests/support/solved_run.hpp"

#include <gtest/gtest.h>

namespace {

// A 3 m x 1 m body under a 1 m cap ("cap") whose top is the ground surface,
// with a point in the middle of the base.
const std::string kTwoLayers = R"(h = 0.25;
Point(1) = {0, 0, 0, h}; Point(2) = {1.5, 0, 0, h}; Point(3) = {3, 0, 0, h};
Point(4) = {3, 1, 0, h}; Point(5) = {0, 1, 0, h}; Point(6) = {3, 2, 0, h}; Point(7) = {0, 2, 0, h};
Line(1) = {1, 2}; Line(2) = {2, 3}; Line(3) = {3, 4}; Line(4) = {4, 5}; Line(5) = {5, 1};
Line(6) = {4, 6}; Line(7) = {6, 7}; Line(8) = {7, 5};
Curve Loop(1) = {1, 2, 3, 4, 5}; Plane Surface(1) = {1};
Curve Loop(2) = {6, 7, 8, -4}; Plane Surface(2) = {2};
Physical Surface("body") = {1}; Physical Surface("cap") = {2};
Physical Curve("bottom") = {1, 2}; Physical Curve("right") = {3}; Physical Curve("left") = {5};
Physical Curve("bank") = {6}; Physical Curve("ground") = {7};
Physical Point("spring") = {2};
)";

const std::string kSoils = R"(
[soils.loam]
model = "van-genuchten"
ks = 1.0
theta_r = 0.05
theta_s = 0.35
alpha = 2.0
n = 2.0
[soils.clay]
model = "brooks-corey"
kx = 0.2
kz = 0.1
specific_storage = 1e-4
theta_r = 0.1
theta_s = 0.45
air_entry = 0.5
lambda = 0.4
[materials.body]
soil = "loam"
[materials.cap]
soil = "clay"
angle = 10.0
)";

e2e::Solved build_and_solve(const std::string& model, const std::string& geo) {
    e2e::Solved s;
    s.dir = e2e::make_dir("builder_kinds");
    e2e::write_file(s.dir + "/rect.geo", geo);
    e2e::write_file(s.dir + "/model.toml", model);
    const e2e::ProgramRun b = buildtest::build_in(s.dir, "model.toml -o IN.DAT");
    EXPECT_EQ(b.status, 0) << b.err;
    e2e::write_file(s.dir + "/WORK.LST", e2e::work_list());
    s.run = e2e::run_in(s.dir, SEEPLINE_SOLVER, "IN.DAT\nOUT.PRN\n");
    if (e2e::file_exists(s.dir + "/RESULT.BIN"))
        s.steps = e2e::read_steps(s.dir + "/RESULT.BIN", s.header);
    return s;
}

void expect_normal_end(const e2e::Solved& s) {
    EXPECT_EQ(s.run.status, 0) << s.run.err
                               << s.run.out.substr(s.run.out.size() > 2000 ? s.run.out.size() - 2000
                                                                           : 0);
    EXPECT_NE(s.status().find("NOMARL, 0.0  ,0  "), std::string::npos);
}

TEST(BoundaryKinds, TablesSurfaceSeepageFluxesAndAFurtherStageRunToTheEnd) {
    const std::string model = R"(title = "EVERY BOUNDARY KIND"
mesh = "rect.geo"
flow = "vertical"
regime = "unconfined"
analysis = "transient"
velocities = "darcy"
print_times = [0.5, 1.0]
[time]
dt = 0.05
dt_max = 0.25
growth = 1.5
end = 1.0
tolerance = 1e-3
max_iterations = 30
weighting = "implicit"
[initial]
water_table = 1.2
min_pressure_head = -1.0
[boundaries.left]
type = "head"
table = [[0.0, 1.5], [2.0, 1.3]]
[boundaries.right]
type = "seepage"
[boundaries.bank]
type = "seepage"
[boundaries.bottom]
type = "flux"
table = [[0.0, 0.0], [2.0, -0.001]]
[boundaries.spring]
type = "flux"
flux = 0.002
[boundaries.ground]
type = "surface"
rate = 0.005
min_pressure_head = -5.0
rate_table = [[0.0, 0.005], [2.0, 0.001]]
[[stages]]
heads = { left = 1.1 }
time = { dt = 0.05, dt_max = 0.25, growth = 1.5, end = 0.5, tolerance = 1e-3 }
)" + kSoils;
    const e2e::Solved s = build_and_solve(model, kTwoLayers);
    expect_normal_end(s);
    const std::string listing = s.listing();
    for (const char* echo :
         {" NODAL POINTS IN BOUNDARY NUMBER=", " NODAL POINTS IN DISCHARGE RATE BOUNDARY NUMBER=",
          " TABLE OF INFILTRATION VERSURS TIME ", " SOIL SURFACE WIDTH",
          " ***** NEW B.C. NONSTEADY ---> NONSTEADY  *****"})
        EXPECT_NE(listing.find(echo), std::string::npos) << echo;
    // The builder writes the conductivity tables itself (none computed by the solver).
    EXPECT_EQ(listing.find(" ****** Kr Are Caluculated By"), std::string::npos);
    // Print-out steps: the first step and two print-out times in the first
    // stage, then the first step and one time in the second.
    EXPECT_EQ(s.steps.size(), 5u);
}

TEST(BoundaryKinds, SteadyThenTransientWritesTheSwitchBlock) {
    const std::string model = R"(title = "STEADY THEN TRANSIENT"
mesh = "rect.geo"
flow = "vertical"
regime = "unconfined"
analysis = "steady-then-transient"
print_times = [1.0]
[time]
dt = 0.1
dt_max = 0.5
growth = 1.5
end = 1.0
tolerance = 1e-3
max_iterations = 30
max_iterations_steady = 100
weighting = "implicit"
[initial]
water_table = 1.2
[boundaries.left]
type = "head"
head = 1.5
[boundaries.right]
type = "head"
head = 1.2
[boundaries.ground]
type = "surface"
rate = 0.0
min_pressure_head = -5.0
[transient]
heads = { right = 0.8 }
free = ["left"]
)" + kSoils;
    const e2e::Solved s = build_and_solve(model, kTwoLayers);
    expect_normal_end(s);
    EXPECT_NE(s.listing().find(" **** NEW B.C. FOR  STEADY ---> NONSTEADY STATE PROBLEM *******"),
              std::string::npos);
    ASSERT_GE(s.steps.size(), 2u);
    // After the switch the right side holds 0.8 m of total head.
    const e2e::Solved& r = s;
    for (int n = 1; n <= r.header.NUMNP; ++n)
        if (r.header.X[n] == 3.0 && r.header.Y[n] <= 0.8) {
            EXPECT_NEAR(r.steps.back().P[n] + r.header.Y[n], 0.8, 1e-9) << n;
        }
}

// A water level holds only the part of its face below it, in steady steps
// as in transient ones: a constant head leaves the nodes above it free when
// the model is built, and the steady step of a head table releases the nodes
// its starting level lies below.
TEST(BoundaryKinds, AWaterLevelHoldsOnlyTheFaceBelowIt) {
    const std::string model = R"(title = "LEVELS BELOW THE TOP OF THEIR FACES"
mesh = "rect.geo"
flow = "vertical"
regime = "unconfined"
analysis = "steady-then-transient"
print_times = [1.0]
[time]
dt = 0.25
dt_max = 0.25
end = 1.0
tolerance = 1e-3
max_iterations = 30
max_iterations_steady = 100
weighting = "implicit"
[initial]
water_table = 1.0
[boundaries.left]
type = "head"
head = 0.6
[boundaries.right]
type = "head"
head = 1.3
[boundaries.bank]
type = "head"
table = [[0.0, 1.3], [1.0, 1.8]]
[transient]
free = ["left"]
)" + kSoils;
    const e2e::Solved s = build_and_solve(model, kTwoLayers);
    expect_normal_end(s);
    ASSERT_GE(s.steps.size(), 2u);
    const results::Step& steady = s.steps.front();
    int held = 0, free = 0;
    for (int n = 1; n <= s.header.NUMNP; ++n) {
        const double x = s.header.X[n], y = s.header.Y[n];
        const double level = x == 0.0 ? 0.6 : 1.3;
        if (x != 0.0 && x != 3.0) continue;
        if (x == 0.0 && y > 1.0) continue; // the cap's side holds no boundary
        if (y <= level) {
            EXPECT_GE(steady.KODE[n], 1) << "(" << x << ", " << y << ")";
            EXPECT_NEAR(steady.P[n], level - y, 1e-9) << "(" << x << ", " << y << ")";
            ++held;
        } else {
            EXPECT_LT(steady.KODE[n], 1) << "(" << x << ", " << y << ")";
            EXPECT_EQ(steady.Q[n], 0.0) << "(" << x << ", " << y << ")";
            ++free;
        }
    }
    EXPECT_GT(held, 0);
    EXPECT_GT(free, 0);
}

TEST(BoundaryKinds, AWellScreenIsARunOfNodesTiedToTheWaterLevel) {
    const std::string geo =
        "Point(1) = {0.1, 0, 0, 0.5}; Point(2) = {30, 0, 0, 3};\n"
        "Point(3) = {30, 5, 0, 3}; Point(4) = {0.1, 5, 0, 0.5};\n"
        "Line(1) = {1, 2}; Line(2) = {2, 3}; Line(3) = {3, 4}; Line(4) = {4, 1};\n"
        "Curve Loop(1) = {1, 2, 3, 4}; Plane Surface(1) = {1};\n"
        "Physical Surface(\"aquifer\") = {1};\n"
        "Physical Curve(\"well\") = {4}; Physical Curve(\"outer\") = {2};\n";
    const std::string model = R"(title = "PUMPED WELL"
mesh = "rect.geo"
flow = "axisymmetric"
regime = "confined"
analysis = "transient"
print_times = [0.01, 0.1]
[time]
dt = 1e-4
dt_max = 0.01
growth = 1.3
end = 0.1
tolerance = 1e-4
weighting = "implicit"
[initial]
head = 10.0
[soils.sand]
ks = 10.0
theta_s = 0.3
specific_storage = 1e-4
[materials.aquifer]
soil = "sand"
[boundaries.outer]
type = "head"
head = 10.0
[boundaries.well]
type = "well"
radius = 0.1
discharge = 50.0
level = 10.0
)";
    const e2e::Solved s = build_and_solve(model, geo);
    expect_normal_end(s);
    const std::string listing = s.listing();
    EXPECT_NE(listing.find(" AXISYMMETRIC FLOW TO A WELL WITH PRESCRIBED DISCHARGE"),
              std::string::npos);
    ASSERT_NE(listing.find(" BTTOM NODE OF WELL  ="), std::string::npos);
    // The well nodes are numbered bottom to top without a gap and the level
    // has gone down.
    const std::string input = s.file("IN.DAT");
    const int bottom = std::stoi(
        input.substr(input.find('\n', input.find('\n', input.find('\n') + 1) + 1) + 11, 10));
    int count = 0;
    double last_y = -1;
    for (int n = bottom; n <= s.header.NUMNP && std::abs(s.header.X[n] - 0.1) < 1e-12; ++n) {
        EXPECT_GT(s.header.Y[n], last_y);
        last_y = s.header.Y[n];
        ++count;
    }
    EXPECT_GE(count, 10);
    EXPECT_NEAR(last_y, 5.0, 1e-12);
    EXPECT_NE(listing.find(" WATER LEVEL IN WELL WAS,"), std::string::npos);
}

} // namespace
