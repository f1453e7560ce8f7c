// Observations on small meshes whose answers are known exactly: values at a
// node's own coordinates, linear fields reproduced inside distorted
// quadrilaterals and triangles, the water table and the zero-pressure line of
// a hydrostatic field, and the observation file's refusals naming file, line
// and key.
#include "common/app/failure.hpp"
#include "common/results/zero_contour.hpp"
#include "solver/observe/observation_file.hpp"
#include "solver/observe/observation_targets.hpp"
#include "solver/observe/observation_text.hpp"
#include "solver/results/group_budgets.hpp"
#include "solver/results/head_gradient.hpp"
#include "solver/results/observation_csv.hpp"
#include "solver/results/water_table.hpp"
#include "tests/physics/physics_fixture.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <unistd.h>

namespace seep {
namespace {

namespace fs = std::filesystem;

// A 5 x 4 grid of nodes over [0, 4] x [0, 3] with its inner nodes moved, as
// quadrilaterals or as triangles (each quadrilateral cut along a diagonal).
Mesh distorted(bool triangles) {
    // 5 × 4 nodes 1 apart: 20 nodes and 12 cells over [0, 4] × [0, 3].
    Mesh g = testing::grid(5, 4, 1.0, 1.0);
    for (int n = 1; n <= g.NUMNP; ++n) {
        const double x = g.X[n], y = g.Y[n];
        // Only inner nodes move, by at most 0.2, so the outline stays the rectangle. The outside
        // points, the water table at x = 0 and x = 4 and the mesh size in the refusal messages
        // depend on that.
        if (x > 0 && x < 4 && y > 0 && y < 3) {
            g.X[n] += 0.2 * std::sin(3 * n);
            g.Y[n] += 0.2 * std::cos(5 * n);
        }
    }
    if (!triangles) return g;
    Mesh t = g;
    // The triangle mesh restarts its cell lists with only the unused entry 0 and then receives
    // cells only through add_cell.
    t.KX.assign(1, {});
    t.SINA.assign(1, 0.0);
    t.COSA.assign(1, 1.0);
    for (int e = 1; e <= g.NUMEL; ++e) {
        const auto& k = g.KX[e];
        // Each quadrilateral k0 k1 k2 k3 is cut along k0–k2, and each half is stored as four nodes
        // with its last node repeated.
        testing::add_cell(t, {k[0], k[1], k[2], k[2]});
        testing::add_cell(t, {k[0], k[2], k[3], k[3]});
    }
    return t;
}

// Pressure heads of the total head a + b x + c y in a vertical section.
std::vector<double> linear_head(const Mesh& m, double a, double b, double c) {
    std::vector<double> P(m.NUMNP + 1, 0.0);
    // Subtracting the elevation y turns total head a + b x + c y into pressure head. For (2, 0.3,
    // -0.7) the interpolated pressure is 2 + 0.3 x - 1.7 y, the value expected below.
    for (int n = 1; n <= m.NUMNP; ++n) P[n] = a + b * m.X[n] + c * m.Y[n] - m.Y[n];
    return P;
}

TEST(Observations, AValueAtANodesOwnCoordinatesIsThatNodesValue) {
    for (bool triangles : {false, true}) {
        const Mesh m = distorted(triangles);
        std::vector<double> P(m.NUMNP + 1);
        for (int n = 1; n <= m.NUMNP; ++n) P[n] = std::sin(7.0 * n);
        for (int n = 1; n <= m.NUMNP; ++n) {
            const obs::PointWeights w = obs::locate_point(m, m.X[n], m.Y[n]);
            // Element 0 is how locate_point reports a point it found in no element.
            ASSERT_NE(w.element, 0) << "node " << n;
            EXPECT_NEAR(obs::interpolate(w, P), P[n], 1e-12) << "node " << n;
            // at_node is expected to return the node's value exactly, not merely to within
            // rounding.
            EXPECT_EQ(obs::interpolate(obs::at_node(m, n), P), P[n]);
        }
    }
}

TEST(Observations, LinearFieldsAreExactInsideElementsAndTheirGradientsToo) {
    for (bool triangles : {false, true}) {
        const Mesh m = distorted(triangles);
        const std::vector<double> P = linear_head(m, 2.0, 0.3, -0.7);
        for (double x : {0.1, 1.37, 2.5, 3.99})
            for (double y : {0.05, 1.41, 2.9}) {
                const obs::PointWeights w = obs::locate_point(m, x, y);
                ASSERT_NE(w.element, 0);
                EXPECT_NEAR(obs::interpolate(w, P), 2.0 + 0.3 * x - 1.7 * y, 1e-11);
            }
        for (int e = 1; e <= m.NUMEL; ++e) {
            // With P a pressure head, a gradient of (0.3, -0.7) means the last argument 2 makes
            // head_gradient add the elevation back.
            const Gradient g = head_gradient(m, e, P, 2);
            EXPECT_NEAR(g.dx, 0.3, 1e-12) << "element " << e;
            EXPECT_NEAR(g.dy, -0.7, 1e-12) << "element " << e;
        }
        // x = 4.5 lies right of the mesh, y = -1e-3 just below it, and NaN in either coordinate
        // must match no element.
        EXPECT_EQ(obs::locate_point(m, 4.5, 1.0).element, 0);
        const double nan = std::numeric_limits<double>::quiet_NaN();
        EXPECT_EQ(obs::locate_point(m, nan, 1.0).element, 0);
        EXPECT_EQ(obs::locate_point(m, 1.0, nan).element, 0);
        EXPECT_EQ(obs::locate_point(m, nan, nan).element, 0);
        EXPECT_EQ(obs::locate_point(m, 2.0, -1e-3).element, 0);
    }
}

TEST(Observations, AHydrostaticFieldHasItsWaterTableAndPhreaticLineAtTheLevel) {
    for (bool triangles : {false, true}) {
        const Mesh m = distorted(triangles);
        // A constant total head puts zero pressure at y = level. At level 2.0 that falls exactly
        // on the unmoved side nodes at x = 0 and x = 4.
        for (double level : {1.3, 2.0}) {
            const std::vector<double> P = linear_head(m, level, 0.0, 0.0);
            for (double x : {0.0, 0.7, 2.0, 4.0}) {
                const std::optional<double> wt = water_table(m, P, x);
                ASSERT_TRUE(wt.has_value()) << x;
                EXPECT_NEAR(*wt, level, 1e-12);
            }
            const results::ContourMesh cm{m.X, m.Y, m.KX, m.NUMEL};
            const std::vector<results::Polyline> lines = results::zero_contour(cm, P);
            // One polyline from side to side; its ends may come in either order, hence min and
            // max.
            ASSERT_EQ(lines.size(), 1u);
            const results::Polyline& l = lines[0];
            for (double y : l.y) EXPECT_NEAR(y, level, 1e-12);
            EXPECT_NEAR(std::min(l.x.front(), l.x.back()), 0.0, 1e-12);
            EXPECT_NEAR(std::max(l.x.front(), l.x.back()), 4.0, 1e-12);
            for (std::size_t k = 1; k < l.x.size(); ++k)
                EXPECT_LT(std::abs(l.x[k] - l.x[k - 1]), 1.5); // within an element
        }
        // A level of 5 lies above the top at y = 3, so no zero of pressure is found.
        EXPECT_FALSE(water_table(m, linear_head(m, 5.0, 0, 0), 1.0).has_value());
    }
}

// The observations of `text` at the pressure heads P on mesh m (one
// material, conductivity 1, no tables): the cells of one row.
struct Observed {
    // names and cells are parallel: cells[k] holds the value of the column names[k].
    std::vector<ColumnName> names;
    std::vector<Cell> cells;
    // Linear search by column name. An Empty cell reads as NaN, and an unknown name records a
    // failure but returns NaN so that the rest of the test still runs.
    double at(const std::string& name) const {
        for (std::size_t k = 0; k < names.size(); ++k)
            if (names[k].name == name) return cells[k].form == Cell::Empty ? NAN : cells[k].value;
        ADD_FAILURE() << "no column " << name;
        return NAN;
    }
};

// Reads and resolves the file against the mesh, then observes one row with a single material of
// conductivity 1.
Observed observe_on(const std::string& path, const Mesh& m, const NodalState& st, int IFLOW = 2) {
    const obs::Targets t = obs::resolve_targets(obs::read_observation_file(path), {m, IFLOW});
    const Controls c = testing::controls(m, IFLOW, 1);
    const Materials mat = testing::materials(1, 1.0, 1.0, 0.3, 0.0);
    return {observation_columns(t), observe(t, {c, m, mat, st})};
}

// One directory per process, removed in the destructor. write always uses the same file name, so
// each case overwrites the one before and every message names that path.
struct Scratch {
    fs::path dir;
    Scratch() {
        dir = fs::temp_directory_path() / ("seepline_observe_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    ~Scratch() { fs::remove_all(dir); }
    std::string write(const std::string& text) const {
        const std::string path = (dir / "case.observe.toml").string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
};

// The message of reading and resolving `text` on the mesh, "" when accepted.
std::string refusal(const Scratch& s, const std::string& text, int IFLOW = 2) {
    // Always the undistorted quadrilateral mesh, whose 20 nodes and 12 elements appear in the
    // refusal messages.
    const Mesh m = distorted(false);
    try {
        const obs::ObservationFile f = obs::read_observation_file(s.write(text));
        obs::resolve_targets(f, {m, IFLOW});
    } catch (const app::Failure& e) {
        // Every refusal is expected to carry the bad-input status.
        EXPECT_EQ(e.status, app::kBadInput);
        return e.what();
    }
    return "";
}

TEST(Observations, TheFileIsRefusedNamingLineAndKey) {
    const Scratch s;
    const std::string sets = "[node_sets]\ntoe = [4, 8]\n[element_sets]\ncore = [1, 2]\n";
    const struct {
        std::string text, message;
    } cases[] = {
        {"[observations.a]\nkind = \"head\"\nnode = 1\ncolour = 3\n",
         ":4: observations.a.colour: unknown key"},
        {"[observations.a]\nkind = \"velocity\"\nnode = 1\n",
         ":2: observations.a.kind: 'velocity' is not a kind of observation"},
        {sets + "[observations.a]\nkind = \"flux\"\ngroup = \"heel\"\n",
         ":7: observations.a.group: no node set 'heel' in [node_sets]"},
        {"[observations.a]\nkind = \"head\"\nnode = 99\n",
         ":3: observations.a.node: node 99 is beyond the mesh's 20 nodes"},
        {"[observations.far]\nkind = \"pressure\"\npoint = [50, 1.5]\n",
         ":3: observations.far.point: the point [50, 1.5] lies outside the mesh"},
        {"[observations.a]\nkind = \"head\"\nnode = 1\npoint = [1, 1]\n",
         ":3: observations.a.node: give one of point or node, not both"},
        {"[observations.a]\nkind = \"flux\"\n",
         ":1: observations.a: a flux observation needs group "
         "or nodes"},
        {"[observations.a]\nkind = \"gradient\"\nelements = [1, 30]\n",
         ":3: observations.a.elements: element 30 is beyond the mesh's 12 elements"},
        {"[observations.wt]\nkind = \"water-table\"\nx = 9.0\n",
         ":3: observations.wt.x: the vertical line x = 9 misses the mesh"},
        {"[node_sets]\nbase = [1, 0]\n", ":2: node_sets.base: a positive whole number is expected"},
        {"[budgets]\ngroups = [\"toe\"]\n", ":2: budgets.groups: no node set 'toe' in [node_sets]"},
        {"[unit]\nlength = \"m\"\n", ":1: unit: unknown key"},
        {"[observations.a]\nkind = \"head\"\nnode = \n", ":3:"},
        {"[observations.\"a,b\"]\nkind = \"head\"\nnode = 1\n", "a name of letters"},
        {"[observations.time]\nkind = \"head\"\nnode = 1\n",
         ":1: observations.time: the name of one of the first columns"},
        // Two columns of one name: a reader would take the first for both.
        {sets + "[observations.toe]\nkind = \"flux\"\ngroup = \"toe\"\n"
                "[observations.\"toe.in\"]\nkind = \"head\"\nnode = 1\n",
         ":8: observations.toe.in: its column 'toe.in' is also a column of observations.toe "
         "(line 5)"},
        {"[node_sets]\na = [1]\ncum_a = [2]\n[budgets]\ngroups = [\"cum_a\", \"a\"]\n",
         ":5: budgets.groups: the groups 'a' and 'cum_a' would head the same balance column"},
        // nan would pass every test of place; inf lies nowhere.
        {"[observations.p]\nkind = \"head\"\npoint = [nan, 1.5]\n",
         ":3: observations.p.point: two finite numbers [x, y] are expected, not nan"},
        {"[observations.p]\nkind = \"head\"\npoint = [1.5, -nan]\n",
         ":3: observations.p.point: two finite numbers [x, y] are expected, not nan"},
        {"[observations.p]\nkind = \"head\"\npoint = [inf, 1.5]\n",
         ":3: observations.p.point: two finite numbers [x, y] are expected, not inf"},
        {"[observations.wt]\nkind = \"water-table\"\nx = nan\n",
         ":3: observations.wt.x: a finite number is expected, not nan"},
        {"[observations.wt]\nkind = \"water-table\"\nx = -inf\n",
         ":3: observations.wt.x: a finite number is expected, not inf"},
        // A unit stands unquoted in the units line of the observations file.
        {"[units]\nlength = \"m,s\"\n",
         ":2: units.length: a unit without commas, quotes or line breaks is expected"},
        {"[units]\ntime = \"d\\\"\"\n", ":2: units.time: a unit without commas"},
        {"[units]\ntime = \"\"\"\nd\nay\"\"\"\n", ":2: units.time: a unit without commas"},
        // gradient lines: where, how long, and the critical gradient
        {"[observations.g]\nkind = \"gradient-line\"\nfrom = [1, 1]\nto = [1, 1]\n",
         ":4: observations.g.to: the line ends where it starts: it has no length"},
        {"[observations.g]\nkind = \"gradient-line\"\nfrom = [1, 1]\n",
         ":1: observations.g: a gradient-line observation needs to"},
        {"[observations.g]\nkind = \"gradient-line\"\nfrom = [1, nan]\nto = [1, 2]\n",
         ":3: observations.g.from: two finite numbers [x, y] are expected, not nan"},
        {"[observations.g]\nkind = \"gradient-line\"\nfrom = [1, 1]\nto = [1, 20]\n",
         ":4: observations.g.to: the point [1, 20] lies outside the mesh"},
        {"[observations.g]\nkind = \"gradient-line\"\nfrom = [1, 1]\nto = [1, 2]\n"
         "critical = -0.9\n",
         ":5: observations.g.critical: a positive number is expected, not -0.9"},
        {"[observations.g]\nkind = \"gradient-line\"\nfrom = [1, 1]\nto = [1, 2]\n"
         "critical = 0.9\nsubmerged_unit_weight = 9\nwater_unit_weight = 10\n",
         ":6: observations.g.submerged_unit_weight: give critical or the two unit weights"},
        {"[observations.g]\nkind = \"gradient-line\"\nfrom = [1, 1]\nto = [1, 2]\n"
         "submerged_unit_weight = 9\n",
         ":5: observations.g.submerged_unit_weight: the submerged and the water unit weight go "
         "together"},
        {"[observations.g]\nkind = \"gradient-line\"\nfrom = [1, 1]\nto = [1, 2]\n"
         "submerged_unit_weight = 9\nwater_unit_weight = 0\n",
         ":6: observations.g.water_unit_weight: a positive number is expected, not 0"},
        {"[observations.g]\nkind = \"gradient-line\"\nfrom = [1, 1]\nto = [1, 2]\n"
         "critical = inf\n",
         ":5: observations.g.critical: a finite number is expected, not inf"},
        // section lines
        {"[observations.s]\nkind = \"section-flux\"\nline = [[1, 1]]\n",
         ":3: observations.s.line: a list of two or more points"},
        {"[observations.s]\nkind = \"section-flux\"\nline = [1, 1]\n",
         ":3: observations.s.line: a list of two or more points"},
        {"[observations.s]\nkind = \"section-flux\"\nline = [[1, 0], [1, 1], [1, 1]]\n",
         ":3: observations.s.line: the points 2 and 3 are the same"},
        {"[observations.s]\nkind = \"section-flux\"\nline = [[1, 0], [9, 1]]\n",
         ":3: observations.s.line: the point [9, 1] lies outside the mesh"},
        {"[observations.s]\nkind = \"section-flux\"\nline = [[1, 0], [2, -inf]]\n",
         ":3: observations.s.line: two finite numbers [x, y] are expected, not inf"},
    };
    for (const auto& c : cases) {
        const std::string got = refusal(s, c.text);
        EXPECT_NE(got.find(c.message), std::string::npos) << c.text << "\ngot: " << got;
        // rfind(..., 0) == 0 requires the message to begin with the file's path.
        EXPECT_EQ(got.rfind((s.dir / "case.observe.toml").string(), 0), 0u) << got;
    }
    // IFLOW 0 is passed, and the water-table observation is refused there.
    EXPECT_NE(refusal(s, "[observations.wt]\nkind = \"water-table\"\nx = 1.0\n", 0)
                  .find("needs a vertical section"),
              std::string::npos);
    // Accepted: a gradient over a node set, and a point at the corner [4, 3] on the mesh's
    // outline.
    EXPECT_EQ(refusal(s, sets + "[observations.i]\nkind = \"gradient\"\ngroup = \"toe\"\n"
                                "[observations.h]\nkind = \"head\"\npoint = [4, 3]\n"),
              "");
}

TEST(Observations, ColumnsFollowTheFileWithTheirUnits) {
    const Scratch s;
    const obs::ObservationFile f = obs::read_observation_file(
        s.write("[units]\nlength = \"m\"\ntime = \"d\"\n[node_sets]\ntoe = [4, 8]\n"
                "[observations.z_flux]\nkind = \"flux\"\ngroup = \"toe\"\n"
                "[observations.a_head]\nkind = \"head\"\nnode = 3\n"
                "[observations.i]\nkind = \"gradient\"\ngroup = \"toe\"\n"
                "[observations.face]\nkind = \"seepage-face\"\nnodes = [4, 8]\n"
                "[observations.s]\nkind = \"saturation\"\nnode = 3\n"));
    const Mesh m = distorted(false);
    const obs::Targets t = obs::resolve_targets(f, {m, 2});
    // Columns follow the file's order, not sorted by name. The second line gives units: d for
    // time, m2/d for fluxes with IFLOW 2, m for heads, places and lengths, and nothing for
    // gradients, element numbers and saturation.
    EXPECT_EQ(observation_header(t, 2),
              "stage,step,time,z_flux.in,z_flux.out,z_flux.net,a_head,i.max,i.max_element,"
              "i.max_x,i.max_y,i.upward,i.upward_element,i.upward_x,i.upward_y,face.exit,"
              "face.length,s\n"
              ",,d,m2/d,m2/d,m2/d,m,,,m,m,,,m,m,m,m,");
    // With IFLOW 1 the flux unit becomes m3/d.
    EXPECT_NE(observation_header(t, 1).find("m3/d"), std::string::npos);
}

TEST(Observations, AGradientMaximumIsPlacedAtItsElementsCentroid) {
    // total head x^2 + (y - 3)^2 + 0.1 x y on the 4 x 3 grid: the steepest
    // element is the bottom right one, the steepest upward the bottom left.
    const Scratch s;
    const Mesh m = testing::grid(5, 4, 1.0, 1.0);
    NodalState st = testing::state(m.NUMNP);
    for (int n = 1; n <= m.NUMNP; ++n) {
        const double x = m.X[n], y = m.Y[n];
        st.P[n] = x * x + (y - 3) * (y - 3) + 0.1 * x * y - y;
    }
    const std::string path =
        s.write("[observations.i]\nkind = \"gradient\"\nelements = [1, 2, 3, 4, 5, 6, 7, 8, "
                "9, 10, 11, 12]\n");
    const Observed o = observe_on(path, m, st);
    // Exact equality holds because the centroid of a cell with corners on whole numbers is exact,
    // e.g. (3 + 4 + 4 + 3) / 4 = 3.5.
    EXPECT_EQ(o.at("i.max_x"), 3.5);
    EXPECT_EQ(o.at("i.max_y"), 0.5);
    EXPECT_EQ(o.at("i.upward_x"), 0.5);
    EXPECT_EQ(o.at("i.upward_y"), 0.5);
    const int steepest = static_cast<int>(o.at("i.max_element"));
    double x = 0, y = 0;
    // Recomputes the centroid from the reported element's four corners to confirm that the place
    // and the element agree.
    for (int a = 0; a < 4; ++a) {
        x += m.X[m.KX[steepest][a]] / 4;
        y += m.Y[m.KX[steepest][a]] / 4;
    }
    EXPECT_EQ(x, 3.5);
    EXPECT_EQ(y, 0.5);
    // no upward in a horizontal plane: its place is empty too
    const Observed plane = observe_on(path, m, st, 0);
    EXPECT_TRUE(std::isnan(plane.at("i.upward_x")));
    EXPECT_FALSE(std::isnan(plane.at("i.max_x")));
}

TEST(Observations, ANodeSharedByTwoBudgetGroupsCountsInTheFirstInFluxesAsInBudgets) {
    // Node 5 is in both groups; its discharge counts once, in the group
    // listed first under [budgets], and a flux of a node set that is no
    // budget group counts all its nodes.
    const Scratch s;
    const Mesh m = distorted(false);
    NodalState st = testing::state(m.NUMNP);
    // Odd nodes get +0.1 n and even nodes -0.1 n: node 5 gives 0.5, node 10 gives -1.0, node 15
    // gives 1.5 and node 20 gives -2.0.
    for (int n = 1; n <= m.NUMNP; ++n) st.Q[n] = 0.1 * n * (n % 2 ? 1 : -1);
    const std::string sets = "[node_sets]\nbase = [1, 2, 3, 4, 5]\nright = [5, 10, 15, 20]\n"
                             "both = [1, 2, 3, 4, 5, 10, 15, 20]\n";
    const std::string fluxes = "[observations.q_base]\nkind = \"flux\"\ngroup = \"base\"\n"
                               "[observations.q_right]\nkind = \"flux\"\ngroup = \"right\"\n"
                               "[observations.q_both]\nkind = \"flux\"\ngroup = \"both\"\n";
    const struct {
        std::string groups;
        double base, right;
    } cases[] = {
        {"[\"right\", \"base\"]", 0.1 - 0.2 + 0.3 - 0.4, 0.5 - 1.0 + 1.5 - 2.0},
        {"[\"base\", \"right\"]", 0.1 - 0.2 + 0.3 - 0.4 + 0.5, -1.0 + 1.5 - 2.0},
    };
    for (const auto& c : cases) {
        const std::string path = s.write(sets + "[budgets]\ngroups = " + c.groups + "\n" + fluxes);
        const Observed o = observe_on(path, m, st);
        EXPECT_NEAR(o.at("q_base.net"), c.base, 1e-12) << c.groups;
        EXPECT_NEAR(o.at("q_right.net"), c.right, 1e-12) << c.groups;
        EXPECT_NEAR(o.at("q_both.net"), o.at("q_base.net") + o.at("q_right.net"), 1e-12);
        // the budgets count each node where the flux observations do
        const obs::Targets t = obs::resolve_targets(obs::read_observation_file(path), {m, 2});
        GroupBudgets b{t.groups, t.group_of_node, {}, {}};
        // Builds the budgets from the same resolved groups; in minus out per group must match the
        // net flux of its observation.
        add_group_step(b, st.Q, 1.0, true);
        for (std::size_t g = 0; g < b.names.size(); ++g)
            EXPECT_NEAR(b.step[g].in - b.step[g].out, o.at("q_" + b.names[g] + ".net"), 1e-12);
    }
}

// Total head 10 - 0.5 x on a saturated section of conductivity 1: a
// horizontal Darcy flux of 0.5 everywhere.
NodalState falling_head(const Mesh& m) {
    NodalState st = testing::state(m.NUMNP);
    for (int n = 1; n <= m.NUMNP; ++n) st.P[n] = 10.0 - 0.5 * m.X[n] - m.Y[n];
    return st;
}

TEST(Observations, AGradientLineGivesTheHeadDifferenceOverItsLengthAndTheSafetyAgainstHeave) {
    const Scratch s;
    const struct {
        const char* what;
        std::string keys;
        double mean, safety; // safety NAN: empty
    } cases[] = {
        {"down the flow", "from = [0.5, 1.0]\nto = [3.5, 2.0]\ncritical = 0.9\n",
         1.5 / std::sqrt(10.0), 0.9 * std::sqrt(10.0) / 1.5},
        {"unit weights",
         "from = [0.5, 1.0]\nto = [3.5, 2.0]\nsubmerged_unit_weight = 9.0\n"
         "water_unit_weight = 9.81\n",
         1.5 / std::sqrt(10.0), 9.0 / 9.81 * std::sqrt(10.0) / 1.5},
        {"against the flow", "from = [3.5, 2.0]\nto = [0.5, 1.0]\ncritical = 0.9\n",
         -1.5 / std::sqrt(10.0), NAN},
        {"across the flow", "from = [2.0, 0.5]\nto = [2.0, 2.5]\ncritical = 0.9\n", 0.0, NAN},
        {"no critical gradient", "from = [0.0, 0.0]\nto = [4.0, 3.0]\n", 2.0 / 5.0, NAN},
    };
    for (bool triangles : {false, true}) {
        const Mesh m = distorted(triangles);
        for (const auto& c : cases) {
            const Observed o =
                observe_on(s.write("[observations.g]\nkind = \"gradient-line\"\n" + c.keys), m,
                           falling_head(m));
            EXPECT_NEAR(o.at("g.mean"), c.mean, 1e-12) << c.what;
            if (std::isnan(c.safety)) {
                EXPECT_TRUE(std::isnan(o.at("g.safety"))) << c.what;
            } else {
                EXPECT_NEAR(o.at("g.safety"), c.safety, 1e-12) << c.what;
            }
        }
    }
}

TEST(Observations, ASectionLineCarriesTheFlowAcrossIt) {
    const Scratch s;
    const double two_pi = 2.0 * 3.14159265358979323846;
    const struct {
        const char* what;
        std::string line;
        int IFLOW;
        double in, out;
        bool on_sides = false; // on the undistorted grid, along its sides at x = 2
    } cases[] = {
        {"walking up: left to right", "[[2.3, 0.0], [2.3, 3.0]]", 2, 1.5, 0.0},
        {"walking down: right to left", "[[2.3, 3.0], [2.3, 0.0]]", 2, 0.0, 1.5},
        {"along the sides of elements", "[[2.0, 0.0], [2.0, 3.0]]", 2, 1.5, 0.0, true},
        {"a bend and a part along the flow", "[[1.0, 0.0], [2.5, 1.5], [2.5, 2.0], [3.0, 2.0]]", 2,
         1.0, 0.0},
        {"there and back", "[[1.5, 0.5], [1.5, 2.5], [2.5, 2.5], [2.5, 0.5]]", 2, 1.0, 1.0},
        {"around the axis", "[[2.3, 0.0], [2.3, 3.0]]", 1, 0.5 * two_pi * 2.3 * 3.0, 0.0},
    };
    for (bool triangles : {false, true}) {
        for (const auto& c : cases) {
            const Mesh m = c.on_sides ? testing::grid(5, 4, 1.0, 1.0) : distorted(triangles);
            const Observed o = observe_on(
                s.write("[observations.q]\nkind = \"section-flux\"\nline = " + c.line + "\n"), m,
                falling_head(m), c.IFLOW);
            EXPECT_NEAR(o.at("q.in"), c.in, 1e-12) << c.what << ", triangles " << triangles;
            EXPECT_NEAR(o.at("q.out"), c.out, 1e-12) << c.what << ", triangles " << triangles;
            EXPECT_NEAR(o.at("q.net"), c.in - c.out, 1e-12) << c.what;
        }
    }
}

TEST(Observations, TheNewKindsAreWrittenBackAsTheyWereRead) {
    // A program that writes an observation file (the builder) writes what
    // was read: the ends and critical gradient of a line, a section line.
    const Scratch s;
    const obs::ObservationFile first = obs::read_observation_file(s.write(
        "[observations.g]\nkind = \"gradient-line\"\nfrom = [0.5, 1]\nto = [0.5, 2.75]\n"
        "submerged_unit_weight = 9.0\nwater_unit_weight = 9.81\n"
        "[observations.q]\nkind = \"section-flux\"\nline = [[1, 0], [1.5, 1.25], [2, 3]]\n"));
    const obs::ObservationFile again =
        obs::read_observation_file(s.write(obs::observation_text(first)));
    ASSERT_EQ(again.observations.size(), 2u);
    const obs::Observation &g = again.observations[0], &q = again.observations[1];
    EXPECT_EQ(g.kind, obs::Kind::GradientLine);
    EXPECT_EQ(g.from, first.observations[0].from);
    EXPECT_EQ(g.to, first.observations[0].to);
    ASSERT_TRUE(g.critical);
    // The two unit weights come back as the single critical gradient 9 / 9.81, exactly.
    EXPECT_EQ(*g.critical, 9.0 / 9.81);
    EXPECT_EQ(q.kind, obs::Kind::SectionFlux);
    EXPECT_EQ(q.line, first.observations[1].line);
    EXPECT_EQ(q.line.size(), 3u);
}

} // namespace
} // namespace seep
