// A study of a builder model that samples a number of its .geo file: the key
// geometry.NAME reaches the constant the .geo declares with DefineConstant,
// and each member's mesh follows its value.
#include "tests/study/study_fixture.hpp"

#include <algorithm>
#include <sstream>

namespace studytest {
namespace {

// A sand layer 4 m thick under a clay blanket whose thickness is a constant.
const std::string kLevee = R"(DefineConstant[ blanket = {1.0, Name "Parameters/blanket"} ];
h = 0.5;
Point(1) = {0, 0, 0, h}; Point(2) = {10, 0, 0, h}; Point(3) = {10, 4, 0, h};
Point(4) = {0, 4, 0, h}; Point(5) = {0, 4 + blanket, 0, h}; Point(6) = {10, 4 + blanket, 0, h};
Line(1) = {1, 2}; Line(2) = {2, 3}; Line(3) = {3, 4}; Line(4) = {4, 1};
Line(5) = {4, 5}; Line(6) = {5, 6}; Line(7) = {6, 3};
Curve Loop(1) = {1, 2, 3, 4}; Plane Surface(1) = {1};
Curve Loop(2) = {-3, -7, -6, -5}; Plane Surface(2) = {2};
Physical Surface("sand") = {1}; Physical Surface("clay") = {2};
Physical Curve("river") = {4}; Physical Curve("ground") = {6};
)";

const std::string kModel = R"(mesh = "levee.geo"
[geometry]
blanket = 1.0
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

// The highest node of a written input data file (node records: 55 columns,
// numbered 1, 2, ...).
double top_of(const std::string& text) {
    double top = 0;
    std::istringstream in(text);
    long next = 1;
    for (std::string line; std::getline(in, line);) {
        if (line.size() != 55 || std::stol(line.substr(0, 10)) != next) continue;
        ++next;
        top = std::max(top, std::stod(line.substr(25, 10)));
    }
    return top;
}

TEST(GeometryKeys, AStudySamplesAConstantOfTheGeo) {
    Scratch s("geometry");
    e2e::write_file(s.path("levee.geo"), kLevee);
    e2e::write_file(s.path("levee.toml"), kModel);
    e2e::write_file(s.path("study.toml"), "[model]\nbuilder = \"" + s.path("levee.toml") +
                                              "\"\n[sampling]\nmethod = \"grid\"\n"
                                              "[parameters.blanket]\nkey = \"geometry.blanket\"\n"
                                              "values = [1.5, 3.0]\n");
    const e2e::ProgramRun r = study(s, "run study.toml --jobs 1");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_DOUBLE_EQ(top_of(e2e::read_file(s.path("study.study/members/0001/levee.DAT"))), 5.5);
    EXPECT_DOUBLE_EQ(top_of(e2e::read_file(s.path("study.study/members/0002/levee.DAT"))), 7.0);
}

} // namespace
} // namespace studytest
