// The mesh check: corner numbers beyond the node count, repeated corners and
// fan triangles of zero or negative area.
#include "input_fixture.hpp"
#include "solver/input/mesh_check.hpp"

#include <gtest/gtest.h>

namespace seep {
namespace {

using testing::Captured;
using testing::Scratch;

// Nodes on a 3 x 3 grid, numbered row by row from the bottom left:
// 7 8 9 / 4 5 6 / 1 2 3, spacing 1.
Mesh grid(std::vector<std::array<int, 5>> kx) {
    Mesh m;
    m.NUMNP = 9;
    // Slot 0 is unused, so node n sits at X[n], Y[n].
    m.X = {0, 0, 1, 2, 0, 1, 2, 0, 1, 2};
    m.Y = {0, 0, 0, 0, 1, 1, 1, 2, 2, 2};
    m.NUMEL = static_cast<int>(kx.size());
    m.KX.assign(1, {});
    m.KX.insert(m.KX.end(), kx.begin(), kx.end());
    return m;
}

std::string node_error(int L) {
    return rec::format_free({"ERROR ELEMENT =", L, " : NODE NUMBER ERROR "});
}
std::string area_error(int L) {
    return rec::format_free({"ERROR ELEMENT =", L, " : AREA IS NEGATIVE "});
}

TEST(MeshCheck, EachFaultGivesItsMessages) {
    struct Case {
        const char* name;
        std::vector<std::array<int, 5>> kx;
        bool error;
        std::string text;
    };
    // A quadrilateral is tested as two triangles from its first corner, so a clockwise one gives
    // two area messages. In the half-clockwise case 1-2-5 is counterclockwise but 1-5-6 is not,
    // giving one message. Zero area counts as negative. A corner above NUMNP gives a node message
    // and no area test.
    const Case cases[] = {
        {"counterclockwise quadrilateral and triangle",
         {{1, 2, 5, 4, 1}, {2, 3, 6, 6, 1}},
         false,
         ""},
        {"clockwise quadrilateral, once per fan triangle",
         {{1, 4, 5, 2, 1}},
         true,
         area_error(1) + area_error(1)},
        {"repeated corner of a triangle",
         {{1, 2, 5, 4, 1}, {5, 5, 7, 7, 1}},
         true,
         node_error(2) + node_error(2) + area_error(2)},
        {"collinear corners have zero area", {{1, 2, 3, 3, 1}}, true, area_error(1)},
        {"inactive elements are checked too", {{1, 4, 5, 5, 0}}, true, area_error(1)},
        {"corner beyond NUMNP has no area test",
         {{1, 2, 12, 4, 1}, {2, 3, 6, 5, 1}},
         true,
         node_error(1)},
        {"half-clockwise quadrilateral", {{1, 2, 5, 6, 1}}, true, area_error(1)},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Scratch s;
        Captured u8(s, 8, "u8");
        // In every case here, check_mesh returns true exactly when it writes messages.
        EXPECT_EQ(check_mesh(grid(k.kx), u8.ch), k.error);
        EXPECT_EQ(u8.text(), k.text);
    }
}

} // namespace
} // namespace seep
