// Every mistake in a model ends seepline_build with status 2, a message that
// names the key and its line, and no input data file.
#include "tests/builder/builder_support.hpp"

#include <gtest/gtest.h>

namespace {

// A correct model of the rectangle of rectangle_geo (physical curves left,
// right, bottom, top; physical surface body); each case changes one thing.
const std::string kModel = R"(title = "RECTANGLE"
mesh = "rect.geo"
flow = "vertical"

[soils.sand]
ks = 1.0
theta_s = 0.3

[materials.body]
soil = "sand"

[boundaries.left]
type = "head"
head = 1.5

[boundaries.right]
type = "head"
head = 1.2
)";

// One model mistake. `geo_extra` is appended to the rectangle's .geo for cases that need extra
// physical groups, and every piece in `said` must appear in the error output.
struct Case {
    const char* what;
    std::string model;             // the model file
    std::string geo_extra;         // added to the rectangle's .geo
    std::vector<std::string> said; // pieces of the message
};

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // Only the first occurrence is replaced; the expectation above reports a case whose anchor
    // text no longer appears in kModel.
    return text.replace(at, from.size(), to);
}

TEST(ModelErrors, EachMistakeNamesItsKeyAndLine) {
    const std::vector<Case> cases = {
        {"unknown key",
         replaced(kModel, "flow = \"vertical\"\n", "flow = \"vertical\"\ncolour = 1\n"),
         "",
         {"model.toml:4: colour: unknown key"}},
        {"unknown key in a table",
         replaced(kModel, "theta_s = 0.3\n", "theta_s = 0.3\nporosity = 1\n"),
         "",
         {"model.toml:8: soils.sand.porosity: unknown key"}},
        {"physical group missing from the mesh",
         kModel + "\n[boundaries.drain]\ntype = \"flux\"\nflux = 1.0\n",
         "",
         {"model.toml:20: boundaries.drain:", "no physical curve or point 'drain'"}},
        {"material naming a soil that does not exist",
         replaced(kModel, "soil = \"sand\"", "soil = \"clay\""),
         "",
         {"model.toml:10: materials.body.soil:", "no soil 'clay'"}},
        {"material without a soil",
         replaced(kModel, "soil = \"sand\"\n", "angle = 0.0\n"),
         "",
         {"model.toml:9: materials.body:", "needs its soil"}},
        {"boundary condition on no node",
         kModel + "\n[boundaries.lost]\ntype = \"flux\"\nflux = 1.0\n",
         "Point(9) = {5, 5, 0, 1};\nPhysical Point(\"lost\") = {9};\n",
         {"model.toml:20: boundaries.lost:", "holds no mesh node"}},
        {"physical surface without a material",
         kModel,
         "Point(9) = {3, 2, 0, 0.5}; Point(10) = {0, 2, 0, 0.5};\n"
         "Line(9) = {3, 9}; Line(10) = {9, 10}; Line(11) = {10, 4};\n"
         "Curve Loop(2) = {9, 10, 11, -3}; Plane Surface(2) = {2};\n"
         "Physical Surface(\"cap\") = {2};\n",
         {"model.toml:9: materials: the physical surface 'cap'", "has no [materials.cap] table"}},
        {"a wrong type",
         replaced(kModel, "head = 1.2", "head = \"high\""),
         "",
         {"model.toml:18: boundaries.right.head: a number is expected"}},
        // nan passes every test of range, and inf is no value of a model.
        {"nan",
         replaced(kModel, "head = 1.2", "head = nan"),
         "",
         {"model.toml:18: boundaries.right.head: a finite number is expected, not nan"}},
        {"inf in a list",
         replaced(kModel, "flow = \"vertical\"\n",
                  "flow = \"vertical\"\nanalysis = \"transient\"\nprint_times = [1.0, inf]\n"),
         "",
         {"model.toml:5: print_times: a list of finite numbers is expected, not inf"}},
        {"nan in a pair",
         kModel + "\n[boundaries.top]\ntype = \"flux\"\ntable = [[0.0, 1.0], [-nan, 2.0]]\n",
         "",
         {"model.toml:22: boundaries.top.table: every row must be a pair of finite numbers"}},
        {"nan in an observation",
         kModel + "\n[observations.p]\nkind = \"head\"\npoint = [nan, 1.0]\n",
         "",
         {"model.toml:22: observations.p.point: two finite numbers [x, y] are expected, not nan"}},
        {"print-out times ending before the final time",
         replaced(kModel, "flow = \"vertical\"\n",
                  "flow = \"vertical\"\nanalysis = \"transient\"\nprint_times = [0.5]\n"),
         "",
         {"model.toml:5: print_times:", "must reach the end"}},
        {"a seepage face left to the confined default",
         kModel + "\n[boundaries.drain]\ntype = \"seepage\"\n",
         "",
         {"model.toml:1: the key 'regime' is missing: the boundary 'drain'",
          "regime = \"unconfined\""}},
        {"a head table that ends before the run",
         replaced(replaced(kModel, "head = 1.2", "table = [[0, 1.2], [0.5, 1.1]]"),
                  "flow = \"vertical\"\n", "flow = \"vertical\"\nanalysis = \"transient\"\n"),
         "",
         {"model.toml:17: boundaries.right: table: the table ends at time 0.5, before the end "
          "of the run's transient stage (1)"}},
        {"a head in centimetres on a model in metres",
         replaced(kModel, "head = 1.2", "head = 120"),
         "",
         {"model.toml:16: boundaries.right: head: the head 120 lies more than the model's "
          "height (1) above its top (1)",
          "far_head = true"}},
        {"an unconfined model whose steps would not be iterated",
         replaced(kModel, "flow = \"vertical\"\n",
                  "flow = \"vertical\"\nregime = \"unconfined\"\n[time]\nmax_iterations = 0\n"),
         "",
         {"model.toml:6: time.max_iterations:", "must be at least 1"}},
        {"a TOML syntax error",
         replaced(kModel, "[materials.body]", "[materials.body"),
         "",
         {"model.toml:9:"}},
    };
    for (const Case& c : cases) {
        // Each case gets a directory of its own from make_dir, so the IN.DAT check below cannot
        // see a file written by another case.
        const std::string dir = e2e::make_dir("builder_errors");
        e2e::write_file(dir + "/model.toml", c.model);
        // The default Rectangle is 3 x 1 at h 0.25. The extras add a point at (5, 5), off the
        // meshed surface, and a 3 x 1 "cap" surface on top of it.
        e2e::write_file(dir + "/rect.geo", buildtest::rectangle_geo({}) + c.geo_extra);
        const e2e::ProgramRun run = buildtest::build_in(dir, "model.toml -o IN.DAT");
        EXPECT_EQ(run.status, 2) << c.what << "\n" << run.err;
        for (const std::string& piece : c.said)
            EXPECT_NE(run.err.find(piece), std::string::npos) << c.what << ": " << run.err;
        // A refused model must leave no partial input file behind.
        EXPECT_FALSE(e2e::file_exists(dir + "/IN.DAT")) << c.what;
    }
}

TEST(CommandLine, HelpVersionAndUsageErrors) {
    const std::string dir = e2e::make_dir("builder_cli");
    const e2e::ProgramRun help = buildtest::build_in(dir, "--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("seepline_build dam.toml -o DAM.DAT"), std::string::npos) << help.out;
    const e2e::ProgramRun version = buildtest::build_in(dir, "--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_NE(version.out.find("seepline_build"), std::string::npos);
    for (const char* args :
         {"", "missing.toml -o IN.DAT", "model.toml", "--frobnicate", "model.toml -o ''"}) {
        // model.toml is written again before each call, so every argument set sees the same
        // correct model.
        e2e::write_file(dir + "/model.toml", kModel);
        const e2e::ProgramRun r = buildtest::build_in(dir, args);
        EXPECT_EQ(r.status, 2) << "'" << args << "'\n" << r.err;
        EXPECT_FALSE(r.err.empty()) << args;
    }
    // An empty name is refused as no name is, never taken as "not given".
    const e2e::ProgramRun empty = buildtest::build_in(dir, "model.toml -o ''");
    EXPECT_NE(empty.err.find("-o,--output: an empty value was given"), std::string::npos)
        << empty.err;
    // The output may not overwrite the model.
    const e2e::ProgramRun clash = buildtest::build_in(dir, "model.toml -o model.toml");
    EXPECT_EQ(clash.status, 2);
    // Refusing the clash must leave the model file byte for byte as written.
    EXPECT_EQ(e2e::read_file(dir + "/model.toml"), kModel);
}

} // namespace
