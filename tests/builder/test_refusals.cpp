// What the builder refuses or warns about instead of writing a file that
// differs from the model: gmsh's failures, surfaces and groups the model does
// not place, soil values outside their bounds or far from their units, and
// a file the solver's own input check would refuse. A refusal keeps an
// earlier file of the output's name as it was.
#include "tests/builder/builder_support.hpp"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

const std::string kEarlier = "an earlier input data file\n";

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// An example folder copied to a scratch folder, with one of its files edited.
std::string example_with(const std::string& example, const std::string& file,
                         const std::string& from, const std::string& to) {
    const std::string dir = e2e::make_dir("builder_refusal");
    for (const auto& f :
         fs::directory_iterator(std::string(SEEPLINE_SOURCE_DIR "/examples/") + example))
        fs::copy_file(f.path(), dir + "/" + f.path().filename().string());
    e2e::write_file(dir + "/" + file, replaced(e2e::read_file(dir + "/" + file), from, to));
    e2e::write_file(dir + "/OUT.DAT", kEarlier);
    return dir;
}

void expect_refused(const std::string& dir, const e2e::ProgramRun& r, int status,
                    const std::vector<std::string>& said) {
    EXPECT_EQ(r.status, status) << r.err;
    for (const std::string& piece : said)
        EXPECT_NE(r.err.find(piece), std::string::npos) << piece << "\n" << r.err;
    EXPECT_EQ(r.err.find("terminate called"), std::string::npos) << r.err;
    EXPECT_EQ(e2e::read_file(dir + "/OUT.DAT"), kEarlier);
    EXPECT_FALSE(e2e::file_exists(dir + "/OUT.DAT.part"));
}

// gmsh reports a transfinite curve that does not exist, or one whose count
// does not match its opposite, only while meshing, inside its own threads.
TEST(GmshFailures, EndWithGmshsWordsAndNothingWritten) {
    struct Case {
        const char *example, *model, *geo, *from, *to;
    };
    for (const Case& c : {Case{"earth_dam", "dam.toml", "dam.geo", "Transfinite Curve{2, 5}",
                               "Transfinite Curve{100, 5}"},
                          Case{"recharge", "recharge.toml", "recharge.geo", "Transfinite Curve{5}",
                               "Transfinite Curve{3}"}}) {
        SCOPED_TRACE(c.geo);
        const std::string dir = example_with(c.example, c.geo, c.from, c.to);
        const e2e::ProgramRun r = buildtest::build_in(dir, std::string(c.model) + " -o OUT.DAT");
        expect_refused(dir, r, 2,
                       {c.geo, "gmsh: Error: Surface 1 cannot be meshed using the transfinite"});
        fs::remove_all(dir);
    }
}

#if !defined(__SANITIZE_ADDRESS__)
// A mesh far too fine for the memory the builder may use (the address space
// limited to 1.5 GB; the sanitizer's shadow memory would not fit it).
TEST(GmshFailures, AMeshTooLargeForMemoryEndsWithStatusOne) {
    const std::string dir = example_with("earth_dam", "dam.geo", "d = ", "d = 0.0004; d0 = ");
    const e2e::ProgramRun r = buildtest::run_command(
        dir, "/bin/sh", "-c 'ulimit -v 1500000; exec " SEEPLINE_BUILDER " dam.toml -o OUT.DAT'");
    expect_refused(dir, r, 1, {"dam.geo", "memory"});
    fs::remove_all(dir);
}
#endif

// A correct model of the rectangle of rectangle_geo; each case changes one thing.
const std::string kModel = R"(title = "RECTANGLE"
mesh = "rect.geo"
flow = "vertical"
analysis = "transient"
print_times = [1.0]

[units]
length = "m"
time = "day"

[soils.sand]
model = "van-genuchten"
ks = 1.0
theta_r = 0.05
theta_s = 0.35
alpha = 3.0
n = 2.0

[materials.body]
soil = "sand"

[boundaries.left]
type = "head"
head = 1.0

[boundaries.right]
type = "head"
head = 0.5

[boundaries.top]
type = "flux"
flux = 0.0

[boundaries.bottom]
type = "flux"
flux = 0.0
)";

struct Case {
    const char* what;
    std::string model;
    std::string geo_extra; // added to the rectangle's .geo
    int status;
    std::vector<std::string> said; // pieces of standard error
};

// A second surface beside the rectangle, in no physical surface.
const std::string kLooseSurface = "Point(9) = {3, 2, 0, 0.5}; Point(10) = {0, 2, 0, 0.5};\n"
                                  "Line(9) = {3, 9}; Line(10) = {9, 10}; Line(11) = {10, 4};\n"
                                  "Curve Loop(2) = {9, 10, 11, -3}; Plane Surface(2) = {2};\n";

TEST(ModelChecks, RefusalsAndWarnings) {
    const std::vector<Case> cases = {
        {"surface in no physical surface",
         kModel,
         kLooseSurface,
         2,
         {"rect.geo: surface 2 belongs to no physical surface"}},
        {"physical curve without a table",
         replaced(kModel, "[boundaries.bottom]\ntype = \"flux\"\nflux = 0.0\n", ""),
         "",
         0,
         {"seepline_build: warning: model.toml: the physical curve 'bottom' of rect.geo has no "
          "[boundaries.bottom] table; its nodes stay no-flow"}},
        {"table naming no group",
         kModel + "\n[boundaries.drain]\ntype = \"flux\"\nflux = 1.0\n",
         "",
         2,
         {"boundaries.drain:", "no physical curve or point 'drain'"}},
        {"theta_s as a percentage",
         replaced(kModel, "theta_s = 0.35", "theta_s = 38"),
         "",
         2,
         {"model.toml:15: soils.sand.theta_s: 38 lies outside 0..1", "a percentage? 38 % is 0.38"}},
        {"theta_r not below theta_s",
         replaced(kModel, "theta_r = 0.05", "theta_r = 0.35"),
         "",
         2,
         {"soils.sand.theta_r: 0.35 must lie below theta_s = 0.35"}},
        {"negative theta_r",
         replaced(kModel, "theta_r = 0.05", "theta_r = -0.1"),
         "",
         2,
         {"soils.sand.theta_r: -0.1 lies outside 0..1"}},
        {"zero conductivity",
         replaced(kModel, "ks = 1.0", "ks = 0.0"),
         "",
         2,
         {"soils.sand.ks: must be positive"}},
        {"van Genuchten n of 1",
         replaced(kModel, "n = 2.0", "n = 1.0"),
         "",
         2,
         {"soils.sand.n: must be above 1"}},
        {"alpha per cm taken for per m",
         replaced(kModel, "alpha = 3.0", "alpha = 350.0"),
         "",
         0,
         {"seepline_build: warning: model.toml:16: soils.sand.alpha = 350 1/m lies outside the "
          "usual 0.05 to 100 1/m of soils; 3.5 would be usual: a factor of 100 (centimetres and "
          "metres)"}},
        {"conductivity in m/s for m/day",
         replaced(kModel, "ks = 1.0", "ks = 1e6"),
         "",
         0,
         {"soils.sand.ks = 1e+06 m/day lies outside the usual", "(seconds and days)"}},
        {"a unit not known",
         replaced(kModel, "time = \"day\"", "time = \"week\""),
         "",
         2,
         {"model.toml:9: units.time: one of"}},
        {"growth of 0, refused by the solver's check",
         replaced(kModel, "print_times = [1.0]\n", "print_times = [1.0]\n[time]\ngrowth = 0.0\n"),
         "",
         2,
         {"OUT.DAT: the solver's input check refused the file written from model.toml",
          "the model's key time.growth", "DMUL = 0."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = e2e::make_dir("builder_checks");
        e2e::write_file(dir + "/model.toml", c.model);
        e2e::write_file(dir + "/rect.geo", buildtest::rectangle_geo({}) + c.geo_extra);
        e2e::write_file(dir + "/OUT.DAT", kEarlier);
        const e2e::ProgramRun r = buildtest::build_in(dir, "model.toml -o OUT.DAT");
        if (c.status != 0) {
            expect_refused(dir, r, c.status, c.said);
        } else {
            EXPECT_EQ(r.status, 0) << r.err;
            for (const std::string& piece : c.said)
                EXPECT_NE(r.err.find(piece), std::string::npos) << piece << "\n" << r.err;
            EXPECT_NE(e2e::read_file(dir + "/OUT.DAT"), kEarlier);
        }
        fs::remove_all(dir);
    }
}

// Columns 31-35 of the fifth line: 1 (mass-conservative) unless the model asks
// for the capacity form.
TEST(ModelChecks, BuiltModelsTakeTheConservativeStorageForm) {
    for (const auto& [line, form] :
         {std::pair{"", "    1"}, std::pair{"storage = \"capacity\"\n", "    0"},
          std::pair{"storage = \"conservative\"\n", "    1"}}) {
        const std::string dir = e2e::make_dir("builder_storage");
        e2e::write_file(dir + "/model.toml",
                        replaced(kModel, "[units]", std::string(line) + "[units]"));
        e2e::write_file(dir + "/rect.geo", buildtest::rectangle_geo({}));
        const e2e::ProgramRun r = buildtest::build_in(dir, "model.toml -o OUT.DAT");
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string text = e2e::read_file(dir + "/OUT.DAT");
        std::size_t at = 0;
        for (int k = 0; k < 4; ++k) at = text.find('\n', at) + 1;
        EXPECT_EQ(text.substr(at + 30, 5), form) << line;
        fs::remove_all(dir);
    }
}

} // namespace
