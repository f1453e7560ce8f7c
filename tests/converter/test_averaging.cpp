#include "converter/averaging.hpp"
#include "fixture.hpp"

#include <gtest/gtest.h>

namespace {

TEST(NodeAveraging, ActiveElementsOnlyTriangleThirdNodeOnce) {
    const results::Header h = fixture::small_model();
    results::Step s = fixture::small_step(0, 0.0, 0);
    s.VX = {0.0, 1.0, 2.0, 100.0, 1000.0};
    s.VY = {0.0, -4.0, 8.0, 100.0, 1000.0};
    conv::NodeVelocity nv;
    conv::average_active(h, s, nv);
    // Node 1, 4, 5: quad only; node 2: quad + triangle; node 3: triangle;
    // node 6: the triangle once (not twice); node 7: inactive elements only.
    const double vxn[] = {0, 1.0, 1.5, 2.0, 1.0, 1.0, 2.0, 0.0};
    const double vyn[] = {0, -4.0, 2.0, 8.0, -4.0, -4.0, 8.0, 0.0};
    const int nc[] = {0, 1, 2, 1, 1, 1, 1, 0};
    for (int i = 1; i <= 7; ++i) {
        EXPECT_EQ(nv.VXN[i], vxn[i]) << "node " << i;
        EXPECT_EQ(nv.VYN[i], vyn[i]) << "node " << i;
        EXPECT_EQ(nv.NC[i], nc[i]) << "node " << i;
    }
}

TEST(NodeAveraging, FemapTakesEveryElementAndRepeatedCorners) {
    const results::Header h = fixture::small_model();
    results::Step s = fixture::small_step(0, 0.0, 0);
    s.VX = {0.0, 1.0, 2.0, 4.0, 8.0};
    s.VY = {0.0, 0.0, 0.0, 0.0, 0.0};
    conv::NodeVelocity nv;
    conv::average_femap(h, s, nv);
    // Node 6: triangle 2 twice, triangle 3 once, triangle 4 twice.
    EXPECT_EQ(nv.NC[6], 5);
    EXPECT_EQ(nv.VXN[6], (2.0 + 2.0 + 4.0 + 8.0 + 8.0) / 5);
    // Node 5: quad 1, element 3 twice (its third corner repeated).
    EXPECT_EQ(nv.NC[5], 3);
    EXPECT_EQ(nv.VXN[5], (1.0 + 4.0 + 4.0) / 3);
    // Node 7: only the inactive element 4.
    EXPECT_EQ(nv.NC[7], 1);
    EXPECT_EQ(nv.VXN[7], 8.0);
}

TEST(NodeAveraging, FemapSkipsCornerEntriesOfZero) {
    results::Header h = fixture::small_model();
    h.KX[2] = {2, 3, 6, 0, 2}; // a triangle stored with fourth node 0
    results::Step s = fixture::small_step(0, 0.0, 0);
    s.VX = {0.0, 0.0, 3.0, 0.0, 0.0};
    conv::NodeVelocity nv;
    conv::average_femap(h, s, nv);
    EXPECT_EQ(nv.NC[0], 0);
    EXPECT_EQ(nv.NC[3], 2); // element 2 once, element 4 once
    EXPECT_EQ(nv.VXN[3], 1.5);
}

TEST(NodeAveraging, SpeedIsTheLength) {
    EXPECT_EQ(conv::speed(3.0, -4.0), 5.0);
    EXPECT_EQ(conv::speed(0.0, 0.0), 0.0);
}

} // namespace
