// Observations of built models against what is known exactly: the flux
// through the dam's upstream face against its downstream faces and the
// balance file's group budgets, the gradient of a one-dimensional upward
// flow, the water table of the recharge example against the Dupuit parabola,
// and the observation file checked by --check.
#include "tests/builder/builder_support.hpp"
#include "tests/support/csv_file.hpp"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using e2e::Csv;
using e2e::read_csv;

// A scratch folder removed at the end.
struct Scratch {
    std::string dir;
    explicit Scratch(const std::string& tag) : dir(e2e::make_dir(tag)) {}
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string file(const std::string& name) const { return dir + "/" + name; }
};

void copy_example(const std::string& example, const Scratch& s) {
    for (const auto& f :
         fs::directory_iterator(std::string(SEEPLINE_SOURCE_DIR "/examples/") + example))
        if (f.path().extension() == ".geo" || f.path().extension() == ".toml")
            fs::copy_file(f.path(), s.file(f.path().filename().string()));
}

void replace(std::string& text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

// The dam of the example, steady and then two transient steps under the same
// conditions, with the flux of every face observed.
TEST(Observations, TheDamsUpstreamFluxLeavesThroughItsDownstreamFacesAndMatchesTheBudgets) {
    const Scratch s("observe_dam");
    copy_example("earth_dam", s);
    std::string model = e2e::read_file(s.file("dam.toml"));
    replace(model, "analysis = \"steady\"",
            "analysis = \"steady-then-transient\"\nprint_times = [0.1, 0.2]");
    replace(model, "[time]\n", "[time]\ndt = 0.1\ndt_max = 0.1\nend = 0.2\nmax_iterations = 100\n");
    model += "[observations.q_up]\nkind = \"flux\"\ngroup = \"upstream\"\n"
             "[observations.q_tail]\nkind = \"flux\"\ngroup = \"tailwater\"\n"
             "[observations.q_seep]\nkind = \"flux\"\ngroup = \"seepage\"\n"
             "[observations.q_mid]\nkind = \"section-flux\"\nline = [[5.0, 0.0], [5.0, 10.0]]\n"
             "[observations.q_slant]\nkind = \"section-flux\"\n"
             "line = [[3.05, 0.0], [6.1, 10.0]]\n"
             "[observations.h_mid]\nkind = \"head\"\npoint = [5.0, 1.0]\n";
    e2e::write_file(s.file("dam.toml"), model);
    const e2e::ProgramRun b = buildtest::build_in(s.dir, "dam.toml -o DAM_BUILT.DAT");
    ASSERT_EQ(b.status, 0) << b.err;
    const std::string observe = e2e::read_file(s.file("DAM_BUILT.observe.toml"));
    // heads before the seepage face, which gives way to a head at a shared node
    EXPECT_NE(observe.find("groups = [\"tailwater\", \"upstream\", \"seepage\"]"),
              std::string::npos)
        << observe;

    const e2e::ProgramRun run = buildtest::run_command(s.dir, SEEPLINE_SOLVER, "DAM_BUILT.DAT");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("observations at the last step:\n  q_down.in = "), std::string::npos)
        << run.out;
    const std::string text = e2e::read_file(s.file("DAM_BUILT.observations.csv"));
    const Csv obs = read_csv(text, true);
    ASSERT_EQ(obs.rows.size(), 3u) << text; // the steady step and two transient steps
    EXPECT_EQ(obs.units[obs.names.size() - 1], "m");
    // The node where the seepage face meets the tailwater is in both
    // physical groups; the downstream face holds it once.
    for (const auto& row : obs.rows) {
        const double in = row.at("q_up.in");
        ASSERT_GT(in, 1.0);
        EXPECT_NEAR(row.at("q_up.net"), -row.at("q_down.net"), 1e-3 * in);
        // ... and so do its budget groups, which count it in the tailwater
        EXPECT_NEAR(row.at("q_down.out"), row.at("q_tail.out") + row.at("q_seep.out"), 1e-12 * in);
        EXPECT_NEAR(row.at("face.exit") - 2.0, row.at("face.length"), 1e-12);
        EXPECT_GT(row.at("face.exit"), 2.0);
        EXPECT_GT(row.at("i_exit.max"), 0.0);
    }
    // The steady step holds no storage change: what enters upstream leaves
    // downstream, and the groups add up to nothing.
    const auto& steady = obs.rows[0];
    EXPECT_NEAR(steady.at("q_up.net"), -steady.at("q_down.net"), 1e-9 * steady.at("q_up.in"));
    EXPECT_NEAR(steady.at("q_up.net") + steady.at("q_tail.net") + steady.at("q_seep.net"), 0.0,
                1e-9 * steady.at("q_up.in"));
    // A line that cuts the dam in two carries what enters upstream.
    for (const char* line : {"q_mid", "q_slant"}) {
        EXPECT_NEAR(steady.at(std::string(line) + ".net"), steady.at("q_up.net"),
                    0.005 * steady.at("q_up.net"))
            << line;
        EXPECT_EQ(steady.at(std::string(line) + ".out"), 0.0) << line;
    }

    const Csv balance = read_csv(e2e::read_file(s.file("DAM_BUILT.balance.csv")), false);
    ASSERT_EQ(balance.rows.size(), 3u); // the steady step's rates, then two steps' volumes
    for (const auto& b : balance.rows) EXPECT_EQ(b.at("stage"), 1.0); // the steady step opens it
    // The steady row's groups hold the flux observations' rates and add up
    // to its balance.
    const auto& rates = balance.rows[0];
    EXPECT_EQ(rates.at("dt"), 0.0);
    double net = 0;
    const std::pair<std::string, std::string> groups[] = {
        {"upstream", "q_up"}, {"tailwater", "q_tail"}, {"seepage", "q_seep"}};
    for (const auto& [group, flux] : groups) {
        const double in = rates.at(group + ".in"), out = rates.at(group + ".out");
        EXPECT_NEAR(in - out, steady.at(flux + ".net"), 1e-12 * rates.at("inflow")) << group;
        net += in - out;
    }
    EXPECT_NEAR(net, rates.at("inflow") - rates.at("outflow"), 1e-12 * rates.at("inflow"));
    EXPECT_LT(std::abs(rates.at("relative_error_percent")), 1e-6);
    double cumulative = 0;
    for (std::size_t k = 0; k < 2; ++k) {
        const auto& b = balance.rows[k + 1];
        const auto& o = obs.rows[k + 1];
        const double dt = b.at("dt"), scale = 1e-12 * b.at("inflow");
        EXPECT_NEAR(b.at("upstream.in"), o.at("q_up.in") * dt, scale);
        EXPECT_NEAR(b.at("upstream.out") - b.at("upstream.in"), o.at("q_up.net") * -dt, scale);
        EXPECT_NEAR(b.at("tailwater.out") + b.at("seepage.out"), o.at("q_down.out") * dt, scale);
        double in = 0, out = 0;
        for (const char* g : {"upstream", "tailwater", "seepage"}) {
            in += b.at(std::string(g) + ".in");
            out += b.at(std::string(g) + ".out");
        }
        EXPECT_NEAR(in, b.at("inflow"), scale);
        EXPECT_NEAR(out, b.at("outflow"), scale);
        EXPECT_NEAR(b.at("seepage.out"), b.at("seepage_out"), scale); // group and kind
        EXPECT_NEAR(b.at("upstream.out") + b.at("tailwater.out"), b.at("head_out"), scale);
        cumulative += b.at("upstream.in");
        EXPECT_NEAR(b.at("cum_upstream.in"), cumulative, scale);
    }

    // The phreatic line starts at the reservoir level on the upstream face.
    const Csv line = read_csv(e2e::read_file(s.file("DAM_BUILT.phreatic.csv")), false);
    bool at_reservoir = false;
    for (const auto& p : line.rows)
        at_reservoir =
            at_reservoir || (std::abs(p.at("x")) < 1e-12 && std::abs(p.at("y") - 10.0) < 1e-9);
    EXPECT_TRUE(at_reservoir);

    // The dialogue finds the same observation file beside its input.
    e2e::write_file(s.file("WORK.LST"), e2e::work_list());
    const e2e::ProgramRun dialogue =
        e2e::run_in(s.dir, SEEPLINE_SOLVER, "DAM_BUILT.DAT\nOUT.PRN\n");
    ASSERT_EQ(dialogue.status, 0) << dialogue.err;
    EXPECT_EQ(e2e::read_file(s.file("OUT.observations.csv")), text);
}

const std::string kColumn = R"(title = "UPWARD FLOW"
mesh = "rect.msh"
flow = "vertical"
regime = "confined"
[soils.sand]
ks = 2.0
theta_s = 0.3
[materials.body]
soil = "sand"
[boundaries.bottom]
type = "head"
head = 13.0
far_head = true
[boundaries.top]
type = "head"
head = 10.0
far_head = true
[observations.i_body]
kind = "gradient"
element_set = "body"
[observations.i_toe]
kind = "gradient"
group = "bottom"
[observations.h_mid]
kind = "head"
point = [0.5, 1.0]
[observations.p_mid]
kind = "pressure"
point = [0.5, 1.0]
[observations.h_node]
kind = "head"
node = 1
[observations.q_top]
kind = "flux"
group = "top"
)";

// A gradient line from the column's bottom to its top and a section line
// across it, on the column of 1 x 2 m.
const std::string kLines = R"([observations.i_line]
kind = "gradient-line"
from = [0.5, 0.0]
to = [0.5, 2.0]
critical = 0.9
[observations.q_across]
kind = "section-flux"
line = [[1.0, 1.0], [0.3, 1.1], [0.0, 1.0]]
)";

TEST(Observations, TheExitGradientOfAnUpwardFlowIsTheHeadDifferenceOverTheLength) {
    for (bool quads : {false, true}) {
        const Scratch s("observe_column");
        buildtest::Rectangle r;
        r.L = 1.0;
        r.H = 2.0;
        r.h = 0.25;
        r.recombine = quads;
        buildtest::write_rectangle(r, s.file("rect.msh"));
        e2e::write_file(s.file("column.toml"), kColumn + kLines);
        const e2e::ProgramRun b = buildtest::build_in(s.dir, "column.toml -o COLUMN.DAT");
        ASSERT_EQ(b.status, 0) << b.err;
        const e2e::ProgramRun run =
            buildtest::run_command(s.dir, SEEPLINE_SOLVER, "COLUMN.DAT --quiet");
        ASSERT_EQ(run.status, 0) << run.err;
        const Csv obs = read_csv(e2e::read_file(s.file("COLUMN.observations.csv")), true);
        ASSERT_EQ(obs.rows.size(), 1u);
        const auto& row = obs.rows[0];
        for (const char* g : {"i_body", "i_toe"}) {
            EXPECT_NEAR(row.at(std::string(g) + ".max"), 1.5, 1e-9) << g;
            EXPECT_NEAR(row.at(std::string(g) + ".upward"), 1.5, 1e-9) << g;
            EXPECT_GE(row.at(std::string(g) + ".max_element"), 1);
        }
        EXPECT_NEAR(row.at("h_mid"), 11.5, 1e-9);
        EXPECT_NEAR(row.at("p_mid"), 10.5, 1e-9);
        EXPECT_NEAR(row.at("q_top.out"), 2.0 * 1.5 * 1.0, 1e-6); // K i width
        // The head falls by 3 over the 2 m from the bottom to the top, and
        // the section, walked from right to left, has the upward flow cross
        // it from its left to its right.
        EXPECT_NEAR(row.at("i_line.mean"), 1.5, 1e-9);
        EXPECT_NEAR(row.at("i_line.safety"), 0.9 / 1.5, 1e-9);
        EXPECT_NEAR(row.at("q_across.in"), row.at("q_top.out"), 1e-9);
        EXPECT_EQ(row.at("q_across.out"), 0.0);
        results::Header h;
        const std::vector<results::Step> steps = e2e::read_steps(s.file("COLUMN.bin"), h);
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_NEAR(row.at("h_node"), steps[0].P[1] + h.Y[1], 1e-11);
    }
}

TEST(Observations, TheRechargeWaterTableFollowsTheDupuitParabola) {
    const Scratch s("observe_recharge");
    copy_example("recharge", s);
    const e2e::ProgramRun b = buildtest::build_in(s.dir, "recharge.toml -o RECHARGE_BUILT.DAT");
    ASSERT_EQ(b.status, 0) << b.err;
    const e2e::ProgramRun run =
        buildtest::run_command(s.dir, SEEPLINE_SOLVER, "RECHARGE_BUILT.DAT --quiet");
    ASSERT_EQ(run.status, 0) << run.err;
    const Csv obs = read_csv(e2e::read_file(s.file("RECHARGE_BUILT.observations.csv")), true);
    ASSERT_GT(obs.rows.size(), 50u);
    const auto& last = obs.rows.back();
    EXPECT_NEAR(last.at("time"), 365.0, 1e-9);
    // h^2 = h0^2 + R (L^2 - x^2) / K, to within the 0.25 m of the mesh's rows.
    for (double x : {0.0, 25.0, 40.0, 49.0}) {
        const double dupuit = std::sqrt(25.0 + 0.01 * (2500.0 - x * x));
        EXPECT_NEAR(last.at("wt_" + std::to_string(static_cast<int>(x))), dupuit, 0.25) << x;
    }
    EXPECT_NEAR(last.at("q_ditch.net"), -0.5, 0.005);
    // The water table rises over the run.
    EXPECT_LT(obs.rows.front().at("wt_0"), last.at("wt_0") - 1.5);
}

TEST(Observations, CheckRefusesAnObservationFileThatDoesNotFitTheMesh) {
    const Scratch s("observe_check");
    buildtest::Rectangle r;
    buildtest::write_rectangle(r, s.file("rect.msh"));
    e2e::write_file(s.file("column.toml"), kColumn);
    ASSERT_EQ(buildtest::build_in(s.dir, "column.toml -o COLUMN.DAT").status, 0);
    e2e::write_file(s.file("bad.toml"), "[observations.far]\nkind = \"head\"\npoint = [7, 0.5]\n");
    const e2e::ProgramRun bad =
        buildtest::run_command(s.dir, SEEPLINE_SOLVER, "--check --observe bad.toml COLUMN.DAT");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("bad.toml:3: observations.far.point: the point [7, 0.5] lies outside "
                           "the mesh"),
              std::string::npos)
        << bad.err;
    const e2e::ProgramRun good =
        buildtest::run_command(s.dir, SEEPLINE_SOLVER, "--check COLUMN.DAT");
    EXPECT_EQ(good.status, 0) << good.err;
    const e2e::ProgramRun missing =
        buildtest::run_command(s.dir, SEEPLINE_SOLVER, "--observe none.toml COLUMN.DAT");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("--observe: no file 'none.toml'"), std::string::npos) << missing.err;
    // A run ends as for other input errors once the mesh is read.
    const e2e::ProgramRun run =
        buildtest::run_command(s.dir, SEEPLINE_SOLVER, "--observe bad.toml COLUMN.DAT");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("lies outside the mesh"), std::string::npos) << run.err;
    // The builder refuses its own tables naming the model file.
    std::string model = kColumn + "[observations.wt]\nkind = \"water-table\"\nx = 5.0\n";
    e2e::write_file(s.file("column.toml"), model);
    const e2e::ProgramRun built = buildtest::build_in(s.dir, "column.toml -o COLUMN2.DAT");
    EXPECT_EQ(built.status, 2);
    EXPECT_NE(built.err.find("column.toml:38: observations.wt.x: the vertical line x = 5 misses"),
              std::string::npos)
        << built.err;
    EXPECT_FALSE(fs::exists(s.file("COLUMN2.DAT")));
}

} // namespace
