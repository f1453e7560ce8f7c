// Meshes through gmsh's library: every file format gives the same mesh, the
// reverse Cuthill-McKee renumbering keeps it while narrowing the band, and
// second-order meshes are refused.
#include "builder/mesh.hpp"
#include "builder/renumber.hpp"
#include "common/app/failure.hpp"
#include "tests/builder/builder_support.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <set>

namespace {

using buildtest::Rectangle;

// Each element as the sorted coordinates of its corners, rounded to 1e-9 (an
// ASCII file holds the coordinates in decimal): the mesh without its
// numbering.
std::multiset<std::vector<std::pair<double, double>>> geometry(const build::Mesh& m) {
    // A multiset makes the comparison ignore the order and numbering of the elements while still
    // counting an element that occurs twice.
    std::multiset<std::vector<std::pair<double, double>>> out;
    for (const build::MeshElement& e : m.elements) {
        std::vector<std::pair<double, double>> corners;
        // Only the first `count` slots of `corners` are used: 3 for a triangle, 4 for a
        // quadrangle.
        for (int k = 0; k < e.count; ++k)
            corners.emplace_back(std::round(m.x[e.corners[k]] * 1e9) / 1e9,
                                 std::round(m.y[e.corners[k]] * 1e9) / 1e9);
        // Sorting drops the starting corner and the direction, so an element whose corners were
        // renumbered, rotated or reversed still compares equal.
        std::sort(corners.begin(), corners.end());
        out.insert(corners);
    }
    return out;
}

double total_area(const build::Mesh& m) {
    double a = 0;
    // The absolute value counts clockwise elements too, so the sum is the covered area before any
    // reorientation; the default 3 x 1 rectangle gives 3.
    for (const build::MeshElement& e : m.elements) a += std::abs(build::signed_area(m, e));
    return a;
}

build::Mesh mesh_of(const Rectangle& r, const std::string& name) {
    const std::string dir = e2e::make_dir("builder_mesh");
    const std::string path = dir + "/" + name;
    // A .geo gets the geometry text and is meshed by read_mesh itself; any other name is written
    // as a mesh file by gmsh from the same rectangle.
    if (name.ends_with(".geo"))
        e2e::write_file(path, buildtest::rectangle_geo(r));
    else
        buildtest::write_rectangle(r, path);
    return build::read_mesh(path);
}

TEST(MeshFiles, AsciiAndBinaryOfBothVersionsAndAGeoGiveOneMesh) {
    for (bool quads : {false, true}) {
        Rectangle r;
        r.recombine = quads;
        // The ASCII 2.2 file is the reference; the loop below compares the other three formats
        // with it.
        r.msh_version = 2.2;
        const build::Mesh reference = mesh_of(r, "ref.msh");
        // More than 20 elements ensures the comparisons are made on a real mesh, not one or two
        // elements.
        ASSERT_GT(reference.elements.size(), 20u);
        for (const auto& [version, binary] :
             std::vector<std::pair<double, bool>>{{2.2, true}, {4.1, false}, {4.1, true}}) {
            r.msh_version = version;
            r.binary = binary;
            const build::Mesh m = mesh_of(r, "m.msh");
            EXPECT_EQ(geometry(m), geometry(reference)) << version << (binary ? " binary" : "");
        }
        const build::Mesh g = mesh_of(r, "m.geo");
        EXPECT_EQ(geometry(g), geometry(reference)) << ".geo meshed on the fly";
        for (const build::MeshElement& e : g.elements) EXPECT_EQ(e.count, quads ? 4 : 3);
        EXPECT_NEAR(total_area(g), r.L * r.H, 1e-12);
        ASSERT_TRUE(g.groups.count("left"));
        const build::MeshGroup& left = g.groups.at("left");
        // A physical curve is an open chain, so n segments share n + 1 nodes.
        EXPECT_EQ(left.nodes.size(), left.segments.size() + 1);
        for (int n : left.nodes) EXPECT_EQ(g.x[n], 0.0);
    }
}

TEST(Renumbering, KeepsElementsAndAreasAndNarrowsTheBand) {
    for (bool quads : {false, true}) {
        Rectangle r;
        r.L = 20;
        r.H = 2;
        r.recombine = quads;
        build::Mesh m = mesh_of(r, "strip.msh");
        const auto before = geometry(m);
        const auto left_before = m.groups.at("left").nodes.size();
        const int band_before = build::band_width(m);
        // Renumbering comes first and orientation after it, so every element checked below must
        // have a positive signed area.
        build::apply_order(build::rcm_order(m), m);
        build::make_counterclockwise(m);
        const int band_after = build::band_width(m);
        EXPECT_EQ(geometry(m), before);
        EXPECT_NEAR(total_area(m), r.L * r.H, 1e-9);
        for (const build::MeshElement& e : m.elements) EXPECT_GT(build::signed_area(m, e), 0);
        EXPECT_EQ(m.groups.at("left").nodes.size(), left_before);
        for (int n : m.groups.at("left").nodes) EXPECT_EQ(m.x[n], 0.0);
        // A 20 x 2 strip meshed at 0.25 is about 9 nodes across: the band must
        // come down to a few times that, far below gmsh's numbering.
        EXPECT_LT(band_after, band_before / 4) << band_before << " -> " << band_after;
        // An absolute bound as well as the relative one, since a very wide band before would let a
        // still-wide band pass `band_before / 4`.
        EXPECT_LT(band_after, 40);
    }
}

TEST(Renumbering, AWellScreenBecomesARunOfConsecutiveNumbers) {
    Rectangle r;
    build::Mesh m = mesh_of(r, "well.msh");
    std::vector<int> screen = m.groups.at("left").nodes;
    // Sorted by height, so consecutive new numbers must run bottom to top along the screen.
    std::sort(screen.begin(), screen.end(), [&](int a, int b) { return m.y[a] < m.y[b]; });
    std::vector<int> order = build::rcm_order(m);
    build::keep_together(screen, order);
    std::vector<int> seen(order.size(), 0);
    // Each new number is counted; all counts being 1 shows `order` is still a permutation, and
    // `at` fails on any number outside 0..size-1.
    for (int n : order) seen.at(n) += 1;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), static_cast<long>(order.size()));
    for (std::size_t i = 1; i < screen.size(); ++i)
        EXPECT_EQ(order[screen[i]], order[screen[i - 1]] + 1);
}

TEST(MeshFiles, SecondOrderElementsAreRefusedByName) {
    Rectangle r;
    r.order = 2;
    // read_mesh is expected to refuse the mesh with an app::Failure of status 2, so reaching FAIL
    // means it was accepted.
    try {
        mesh_of(r, "order2.msh");
        FAIL() << "a second-order mesh was accepted";
    } catch (const app::Failure& f) {
        EXPECT_EQ(f.status, 2);
        EXPECT_NE(std::string(f.what()).find("second-order"), std::string::npos) << f.what();
    }
}

} // namespace

namespace {

TEST(Orientation, ClockwiseAndNonConvexQuadranglesAreWrittenAsTheSolverChecksThem) {
    build::Mesh m;
    m.x = {0, 2, 0.5, 0, 2};
    m.y = {0, 0, 0.5, 2, 2};
    m.surfaces = {"soil"};
    // A non-convex quadrangle starting at a convex corner, and a clockwise triangle.
    m.elements.push_back({{1, 2, 3, 0}, 4, 0});
    m.elements.push_back({{1, 2, 4, 0}, 3, 0});
    // The quadrangle's shoelace area is +1, already counterclockwise, and the triangle's is -1.5,
    // clockwise; the expected 1 matches the single clockwise element.
    EXPECT_EQ(build::make_counterclockwise(m), 1);
    for (const build::MeshElement& e : m.elements) {
        const auto& c = e.corners;
        // Twice the signed area of triangle (a, b, d). For the quadrangle as given, fan(1, 2, 3)
        // is -2 because node 2 at (0.5, 0.5) is its reflex corner, so the corners must be
        // restarted for both checks below to pass.
        const auto fan = [&](int a, int b, int d) {
            return (m.x[b] - m.x[a]) * (m.y[d] - m.y[a]) - (m.y[b] - m.y[a]) * (m.x[d] - m.x[a]);
        };
        EXPECT_GT(fan(c[0], c[1], c[2]), 0);
        if (e.count == 4) {
            EXPECT_GT(fan(c[0], c[2], c[3]), 0);
        }
    }
    // A folded quadrangle (a bow tie) has no such start.
    m.elements = {{{0, 1, 3, 4}, 4, 0}};
    // Nodes (0,0), (2,0), (0,2), (2,2) in this order cross themselves, so no starting corner gives
    // two positive fan triangles.
    EXPECT_THROW(build::make_counterclockwise(m), app::Failure);
}

} // namespace
