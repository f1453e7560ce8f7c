// The exit point and length of a seepage face measured along its own sides:
// a drain cut into the top of a block, whose bottom and walls drain, is
// listed in an order that is not its elevations'.
#include "solver/observe/face_sides.hpp"
#include "solver/results/seepage_face.hpp"
#include "tests/physics/physics_fixture.hpp"

#include <gtest/gtest.h>

namespace seep {
namespace {

// A block 4 m wide and 2 m high of 1 m cells, with a notch 2 m wide and 1 m
// deep cut into its top between x = 1 and x = 3; as quadrilaterals, or as
// triangles, each cell cut along the diagonal from its lower right corner.
Mesh notched(bool triangles) {
    Mesh g = testing::grid(5, 3, 1.0, 1.0); // node (i, j) is 3 i + j + 1
    Mesh m = g;
    m.KX.assign(1, {});
    m.SINA.assign(1, 0.0);
    m.COSA.assign(1, 1.0);
    for (int e = 1; e <= g.NUMEL; ++e) {
        const auto& k = g.KX[e];
        const double x = g.X[k[0]], y = g.Y[k[0]];
        if (y == 1.0 && (x == 1.0 || x == 2.0)) continue; // the notch
        if (!triangles) {
            testing::add_cell(m, {k[0], k[1], k[2], k[3]});
        } else {
            testing::add_cell(m, {k[0], k[1], k[3], k[3]});
            testing::add_cell(m, {k[1], k[2], k[3], k[3]});
        }
    }
    return m;
}

int node(int i, int j) {
    return 3 * i + j + 1;
}

// Pressure heads at the end of a step: zero where a node drains, the
// tailwater's depth where held, a suction of half a metre at a free node.
std::vector<double> dry_above(const Mesh& m, const std::vector<int>& KODE) {
    std::vector<double> P(m.NUMNP + 1, 0.0);
    for (int n = 1; n <= m.NUMNP; ++n) P[n] = KODE[n] == 1 ? 0.25 : KODE[n] == 2 ? 0.0 : -0.5;
    return P;
}

TEST(SeepageFace, MeasuredAlongItsSidesNotInTheOrderOfElevation) {
    // Listed bottom first, then the tops of the walls: ordered by elevation
    // the face would jump across the notch from (3, 1) back to (1, 2).
    const std::vector<int> face = {node(1, 1), node(2, 1), node(3, 1), node(1, 2), node(3, 2)};
    struct Case {
        const char* what;
        std::vector<int> draining; // code 2; the other face nodes are held (code 1) or free
        std::vector<int> held;
        double exit, length;
    };
    const std::vector<Case> cases = {
        {"all of it drains", face, {}, 2.0, 4.0},
        {"the bottom drains, the walls' tops are dry",
         {node(1, 1), node(2, 1), node(3, 1)},
         {},
         1.0,
         2.0},
        {"held below a tailwater at the bottom, one wall drains",
         {node(1, 2)},
         {node(1, 1), node(2, 1), node(3, 1)},
         2.0,
         1.0},
        {"nothing drains", {}, face, 0.0, 0.0},
    };
    for (bool triangles : {false, true}) {
        const Mesh m = notched(triangles);
        const std::vector<obs::Side> sides = obs::face_sides(m, face);
        EXPECT_EQ(sides.size(), 4u) << "triangles " << triangles;
        for (const Case& c : cases) {
            std::vector<int> KODE(m.NUMNP + 1, 0);
            for (int n : c.held) KODE[n] = 1;
            for (int n : c.draining) KODE[n] = 2;
            const std::vector<double> P = dry_above(m, KODE);
            const FaceState s = seepage_face(m, {KODE, P}, {face, sides});
            EXPECT_DOUBLE_EQ(s.length, c.length) << c.what << ", triangles " << triangles;
            if (c.draining.empty()) {
                EXPECT_FALSE(s.exit) << c.what;
            } else {
                ASSERT_TRUE(s.exit) << c.what;
                EXPECT_DOUBLE_EQ(*s.exit, c.exit) << c.what;
            }
        }
    }
}

TEST(SeepageFace, ATriangleInACornerOfTheFaceAddsNoSideAcrossTheSoil) {
    // Down the right side and along the top to x = 3: the triangle in the
    // top right cell has all three corners on the face.
    const std::vector<int> face = {node(4, 0), node(4, 1), node(4, 2), node(3, 2)};
    for (bool triangles : {false, true}) {
        const Mesh m = notched(triangles);
        std::vector<int> KODE(m.NUMNP + 1, 0);
        for (int n : face) KODE[n] = 2;
        const std::vector<double> P(m.NUMNP + 1, 0.0);
        const FaceState s = seepage_face(m, {KODE, P}, {face, obs::face_sides(m, face)});
        EXPECT_DOUBLE_EQ(s.length, 3.0) << "triangles " << triangles;
    }
}

TEST(SeepageFace, ADrainLineInsideTheMeshKeepsItsSides) {
    const Mesh m = testing::grid(5, 3, 1.0, 1.0);
    const std::vector<int> line = {node(1, 1), node(2, 1), node(3, 1)};
    std::vector<int> KODE(m.NUMNP + 1, 0);
    for (int n : line) KODE[n] = 2;
    const std::vector<double> P(m.NUMNP + 1, 0.0);
    const FaceState s = seepage_face(m, {KODE, P}, {line, obs::face_sides(m, line)});
    EXPECT_DOUBLE_EQ(s.length, 2.0);
}

TEST(SeepageFace, ItsExitLiesWhereThePressureHeadOfItsDryPartReachesZero) {
    // The notch's bottom and right wall and on along the top to the block's
    // right edge, listed bottom first and the top last: not in the order of
    // their elevations nor along the face. The bottom drains; the pressure
    // heads above the right wall's foot fall along the face, and continued
    // linearly from its two first dry nodes they reach zero between the
    // foot and the wall's top. The left wall's top has no dry node beyond
    // it on the face, so the face stays wet up to its foot only.
    const std::vector<int> face = {node(1, 1), node(2, 1), node(3, 1),
                                   node(1, 2), node(4, 2), node(3, 2)};
    const struct {
        const char* what;
        double top, beyond; // the pressure heads at (3, 2) and (4, 2)
        double exit, length;
    } cases[] = {
        {"falling away from the wet part", -0.1, -0.5, 1.75, 2.75},
        {"just dry at the wall's top", -1e-9, -0.4, 2.0 - 1e-9 / 0.4, 3.0 - 1e-9 / 0.4},
        {"falling fast: the wall is dry", -2.0, -3.0, 1.0, 2.0},
        {"not falling: nothing tells where it leaves zero", -0.1, -0.05, 1.0, 2.0},
        {"wet at the wall's top though free", 0.0, -0.5, 2.0, 3.0},
    };
    for (bool triangles : {false, true}) {
        const Mesh m = notched(triangles);
        const std::vector<obs::Side> sides = obs::face_sides(m, face);
        for (const auto& c : cases) {
            std::vector<int> KODE(m.NUMNP + 1, 0);
            for (int n : {node(1, 1), node(2, 1), node(3, 1)}) KODE[n] = 2;
            std::vector<double> P = dry_above(m, KODE);
            P[node(3, 2)] = c.top;
            P[node(4, 2)] = c.beyond;
            const FaceState s = seepage_face(m, {KODE, P}, {face, sides});
            ASSERT_TRUE(s.exit) << c.what;
            EXPECT_NEAR(*s.exit, c.exit, 1e-12) << c.what << ", triangles " << triangles;
            EXPECT_NEAR(s.length, c.length, 1e-12) << c.what << ", triangles " << triangles;
        }
    }
}

} // namespace
} // namespace seep
