// The numbers a .geo file declares with DefineConstant, set from the model's
// [geometry] table: the built mesh follows them, and a name the .geo does not
// declare is refused before anything is written.
#include "builder/geo_mesher.hpp"
#include "builder/mesh.hpp"
#include "tests/builder/builder_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace {

// A sand layer 4 m thick under a clay blanket; the blanket's thickness is
// declared with a name for gmsh's parameter panel, the width in the file it
// includes, in the short form. Commented out and plainly assigned names are
// no constants.
const std::string kLevee = R"(// a blanket over sand
DefineConstant[ blanket = {1.0, Min 0.5, Max 5, Name "Parameters/blanket"} ];
Include "width.geo";
h = 0.5; /* DefineConstant[ hidden = 1 ] */
Point(1) = {0, 0, 0, h}; Point(2) = {width, 0, 0, h};
Point(3) = {width, 4, 0, h}; Point(4) = {0, 4, 0, h};
Point(5) = {0, 4 + blanket, 0, h}; Point(6) = {width, 4 + blanket, 0, h};
Line(1) = {1, 2}; Line(2) = {2, 3}; Line(3) = {3, 4}; Line(4) = {4, 1};
Line(5) = {4, 5}; Line(6) = {5, 6}; Line(7) = {6, 3};
Curve Loop(1) = {1, 2, 3, 4}; Plane Surface(1) = {1};
Curve Loop(2) = {-3, -7, -6, -5}; Plane Surface(2) = {2};
Physical Surface("sand") = {1}; Physical Surface("clay") = {2};
Physical Curve("river") = {4}; Physical Curve("ground") = {6};
)";

const std::string kWidth = "DefineConstant[ width = 10, unused = 0 ];\n";

std::string model(const std::string& geometry) {
    return R"(mesh = "levee.geo"
)" + geometry +
           R"(
[soils.silt]
ks = 1.0
theta_s = 0.3
[materials.sand]
soil = "silt"
[materials.clay]
soil = "silt"
[boundaries.river]
type = "head"
head = 5.0
[boundaries.ground]
type = "head"
head = 4.0
far_head = true
)";
}

std::string scratch_with(const std::string& toml) {
    const std::string dir = e2e::make_dir("builder_geometry");
    e2e::write_file(dir + "/levee.geo", kLevee);
    e2e::write_file(dir + "/width.geo", kWidth);
    e2e::write_file(dir + "/model.toml", toml);
    return dir;
}

struct Extent {
    double x = 0, y = 0; // largest node coordinates
};

// From the node records of a written file (55 columns, numbered 1, 2, ...).
Extent extent(const std::string& text) {
    Extent e;
    std::istringstream in(text);
    long next = 1;
    for (std::string line; std::getline(in, line);) {
        if (line.size() != 55 || std::stol(line.substr(0, 10)) != next) continue;
        ++next;
        e.x = std::max(e.x, std::stod(line.substr(15, 10)));
        e.y = std::max(e.y, std::stod(line.substr(25, 10)));
    }
    return e;
}

TEST(GeometryConstants, TheBuiltMeshFollowsTheValuesOfTheModel) {
    struct Case {
        std::string geometry;
        Extent expected;
    };
    for (const Case& c : {Case{"", {10, 5}}, Case{"[geometry]\nblanket = 2.5\n", {10, 6.5}},
                          Case{"[geometry]\nblanket = 2\nwidth = 12.5\n", {12.5, 6}}}) {
        SCOPED_TRACE(c.geometry);
        const std::string dir = scratch_with(model(c.geometry));
        const e2e::ProgramRun b = buildtest::build_in(dir, "model.toml -o IN.DAT");
        ASSERT_EQ(b.status, 0) << b.err;
        const Extent e = extent(e2e::read_file(dir + "/IN.DAT"));
        EXPECT_DOUBLE_EQ(e.x, c.expected.x);
        EXPECT_DOUBLE_EQ(e.y, c.expected.y);
        // The .geo is read, never rewritten.
        EXPECT_EQ(e2e::read_file(dir + "/levee.geo"), kLevee);
    }
}

// gmsh takes the numbers at its start; a process that has started it already
// (a study's, a benchmark's) starts it again in the child that meshes.
TEST(GeometryConstants, AProcessThatStartedGmshSetsThemToo) {
    build::start_gmsh();
    const std::string dir = scratch_with(model(""));
    const build::Mesh mesh = build::read_mesh(dir + "/levee.geo", {{"blanket", 3.0}});
    EXPECT_DOUBLE_EQ(*std::max_element(mesh.y.begin(), mesh.y.end()), 7.0);
    const build::Mesh plain = build::read_mesh(dir + "/levee.geo");
    EXPECT_DOUBLE_EQ(*std::max_element(plain.y.begin(), plain.y.end()), 5.0);
}

TEST(GeometryConstants, ANameTheGeoDoesNotDeclareIsRefused) {
    const std::string declared = " with DefineConstant (it declares: blanket, unused, width)";
    struct Case {
        std::string geometry, said;
    };
    for (const Case& c : {
             Case{"[geometry]\nblankett = 2.0\n",
                  "model.toml:3: geometry.blankett: the geometry levee.geo declares no constant "
                  "'blankett'" +
                      declared},
             Case{"[geometry]\nh = 0.25\n", "model.toml:3: geometry.h: the geometry levee.geo "
                                            "declares no constant 'h'" +
                                                declared},
             Case{"[geometry]\nhidden = 1.0\n", "model.toml:3: geometry.hidden: the geometry "
                                                "levee.geo declares no constant 'hidden'"},
             Case{"[geometry]\nblanket = inf\n",
                  "model.toml:3: geometry.blanket: a finite number is expected, not inf"},
             Case{"[geometry]\nblanket = \"2\"\n",
                  "model.toml:3: geometry.blanket: a number is expected"},
             Case{"[geometry]\n\"Parameters/blanket\" = 2.0\n",
                  "model.toml:3: geometry.Parameters/blanket: not a name a .geo file can "
                  "declare"},
         }) {
        SCOPED_TRACE(c.geometry);
        const std::string dir = scratch_with(model(c.geometry));
        const e2e::ProgramRun b = buildtest::build_in(dir, "model.toml -o IN.DAT");
        EXPECT_EQ(b.status, 2);
        EXPECT_NE(b.err.find(c.said), std::string::npos) << b.err;
        EXPECT_FALSE(e2e::file_exists(dir + "/IN.DAT"));
    }
}

TEST(GeometryConstants, AMeshFileHasNoConstantsToSet) {
    const std::string dir = e2e::make_dir("builder_geometry_msh");
    buildtest::write_rectangle({}, dir + "/rect.msh");
    e2e::write_file(dir + "/model.toml", R"(mesh = "rect.msh"
[geometry]
blanket = 2.0
[soils.silt]
ks = 1.0
theta_s = 0.3
[materials.body]
soil = "silt"
)");
    const e2e::ProgramRun b = buildtest::build_in(dir, "model.toml -o IN.DAT");
    EXPECT_EQ(b.status, 2);
    EXPECT_NE(b.err.find("model.toml:3: geometry.blanket: a [geometry] table sets constants of a "
                         ".geo file, and the mesh rect.msh is none"),
              std::string::npos)
        << b.err;
}

} // namespace
