// The well: initial codes, water-level balance, wet screen, dry segments.
#include "solver/physics/well.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <vector>

namespace seep {
namespace {

// A vertical well: node 1 at the bottom (Y = 0) and the screen, nodes 2..6
// at Y = 1..5; node 7 (Y = 0) stands beside the well and is list-1 node too.
// Segments of the screen start at nodes 2 and 4: 2..3 and 4..6.
struct Well {
    Controls controls;
    Mesh mesh;
    Materials materials;
    Boundaries bounds;
    NodalState state;
};

Well well() {
    Well w;
    w.controls.NUMNP = 7;
    w.controls.NWL1 = 2;
    w.controls.NWL2 = 2;
    w.mesh.NUMNP = 7;
    w.mesh.Y = {0.0, 0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 0.0};
    w.bounds.WL1 = {1, 7};
    w.bounds.WL2 = {2, 4};
    w.bounds.IWBOT = 1;
    w.bounds.IWTOP = 6;
    w.bounds.QW = 0.0;
    w.bounds.WRELAX = 1.0; // the level stays where it is put
    w.bounds.AWELL = 0.5;
    w.state.P.assign(8, 0.0);
    w.state.P1.assign(8, 0.0);
    w.state.Q.assign(8, 0.0);
    w.state.KODE = {0, 2, -2, -2, -2, -2, -2, 2};
    return w;
}

TEST(WellInitialCodes, FromTheSignOfTheInitialHead) {
    Well w = well();
    w.bounds.WL1 = {1, 0, 7}; // an entry 0 names no node
    w.state.P = {0.0, 0.0, -0.5, 0.25, -1.0, 3.0, 2.0, -0.1};
    w.state.KODE.assign(8, 1);
    set_initial_well_codes(w.controls, w.bounds, w.state);
    EXPECT_EQ(w.state.KODE, (std::vector<int>{1, 2, -2, 1, -2, 1, 1, -2}));
}

TEST(WellInitialCodes, ListTwoOnlyWhenNWL2IsPositiveAndNothingWithoutAWell) {
    Well w = well();
    w.state.P.assign(8, -1.0);
    w.state.KODE.assign(8, 1);
    w.controls.NWL2 = 0;
    set_initial_well_codes(w.controls, w.bounds, w.state);
    EXPECT_EQ(w.state.KODE, (std::vector<int>{1, -2, 1, 1, 1, 1, 1, -2}));

    w.state.KODE.assign(8, 1);
    w.controls.NWL1 = 0;
    w.controls.NWL2 = 2;
    set_initial_well_codes(w.controls, w.bounds, w.state);
    EXPECT_EQ(w.state.KODE, std::vector<int>(8, 1));
}

TEST(WellUpdate, WaterLevelBalanceOnAHandComputedCase) {
    Well w = well();
    w.bounds.QW = 1.5;
    w.bounds.WRELAX = 0.75;
    w.materials.CONS1 = 1.0;
    w.materials.CONS2 = 0.5;
    w.state.QAQ = 0.25;
    w.state.HW = 2.5;
    w.state.HW1 = 2.0;
    // into the domain: list 1 gives -0.5 - 0.25, the screen -0.125 x 3;
    // node 7 is counted once, free nodes off the well not at all
    w.state.Q = {9.0, -0.5, -0.125, -0.125, -0.125, 0.0, 0.0, -0.25};
    update_well(w.controls, w.mesh, w.materials, w.bounds, w.state, 2.0);
    // S = -1.125; QAQ = (0.25 + 1.125)/2 = 0.6875
    EXPECT_EQ(w.state.QAQ, 0.6875);
    // HW = 0.75 x 2.5 + 0.25 x (2 - (1.5 - 0.6875) x 2 / 0.5 x 0.5 / 1)
    //    = 1.875 + 0.25 x (2 - 1.625) = 1.96875
    EXPECT_EQ(w.state.HW, 1.96875);
    EXPECT_EQ(w.state.HW1, 2.0);
}

TEST(WellUpdate, WetScreenTakesTheWaterLevel) {
    Well w = well();
    w.state.HW = 2.5; // above nodes 2 and 3 (Y 1, 2), below node 4 (Y 3)
    w.state.KODE = {0, 2, -2, -2, -2, -2, -2, 0};
    w.state.P = {0.0, 0.0, 0.0, 0.0, -1.0, -2.0, -3.0, 0.0};
    update_well(w.controls, w.mesh, w.materials, w.bounds, w.state, 1.0);
    // list 1: node 1 at the level above the bottom node; node 7 (code 0)
    // is no longer a well node
    EXPECT_EQ(w.state.P[1], 2.5);
    EXPECT_EQ(w.state.P[7], 0.0);
    EXPECT_EQ(w.state.KODE[7], 0);
    EXPECT_EQ(w.state.KODE[2], 2);
    EXPECT_EQ(w.state.P[2], 1.5);
    EXPECT_EQ(w.state.KODE[3], 2);
    EXPECT_EQ(w.state.P[3], 0.5);
    // above the water: segment 4..6 is dry from its bottom node on
    EXPECT_EQ(w.state.KODE[4], -2);
    EXPECT_EQ(w.state.KODE[5], -2);
}

TEST(WellUpdate, WaterAtOrBelowTheBottomNodeMakesTheWholeScreenAFace) {
    for (double level : {0.0, -1.0}) {
        SCOPED_TRACE(level);
        Well w = well();
        w.state.HW = level;
        w.state.P = {0.0, 4.0, 0.0, 0.0, 0.0, -0.5, 0.0, 4.0};
        w.state.KODE = {0, 2, -2, -2, -2, -2, -2, 2};
        update_well(w.controls, w.mesh, w.materials, w.bounds, w.state, 1.0);
        EXPECT_EQ(w.state.P[1], 0.0);
        EXPECT_EQ(w.state.P[7], 0.0);
        // segment 2..3 wet all through; segment 4..6 wet up to node 4,
        // dry at node 5, and switched off above it
        EXPECT_EQ(w.state.KODE, (std::vector<int>{0, 2, 2, 2, 2, -2, -2, 2}));
    }
}

TEST(WellUpdate, ConfinedWellHoldsTheWholeScreenAtTheLevel) {
    Well w = well();
    w.controls.ICONF = 1;
    w.state.HW = 2.5;
    w.state.Q = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    w.state.KODE = {0, 2, -2, -2, 0, -2, -2, 2};
    update_well(w.controls, w.mesh, w.materials, w.bounds, w.state, 1.0);
    EXPECT_EQ(w.state.KODE, (std::vector<int>{0, 2, 2, 2, 0, 2, 2, 2}));
    EXPECT_EQ(w.state.P[1], 2.5);
    EXPECT_EQ(w.state.P[4], 0.0); // code 0: not a screen node any more
    EXPECT_EQ(w.state.P[6], -2.5);
}

TEST(WellUpdate, NodeLevelWithTheWaterIsAboveIt) {
    Well w = well();
    w.state.HW = 2.0; // the elevation of node 3
    w.state.KODE = {0, 2, -2, -2, -2, -2, -2, 2};
    w.state.P = {0.0, 0.0, 0.0, -0.5, 0.0, 0.0, 0.0, 0.0};
    update_well(w.controls, w.mesh, w.materials, w.bounds, w.state, 1.0);
    EXPECT_EQ(w.state.KODE[2], 2);
    EXPECT_EQ(w.state.P[2], 1.0);
    EXPECT_EQ(w.state.KODE[3], -2); // dry seepage node, not held at the level
    EXPECT_EQ(w.state.P[3], -0.5);
}

TEST(WellUpdate, ScreenFullyUnderWater) {
    Well w = well();
    w.state.HW = 7.0;
    update_well(w.controls, w.mesh, w.materials, w.bounds, w.state, 1.0);
    EXPECT_EQ(w.state.KODE, (std::vector<int>{0, 2, 2, 2, 2, 2, 2, 2}));
    EXPECT_EQ(w.state.P[6], 2.0);
    EXPECT_EQ(w.state.P[7], 7.0);
}

// The walk above the water: one segment, nodes 3..6 above a water level
// between nodes 2 and 3, each node given its code, head and discharge.
struct WalkCase {
    const char* name;
    std::vector<int> KODE;    // nodes 3..6
    std::vector<double> P, Q; // nodes 3..6
    std::vector<int> KODE_after;
    std::vector<double> P_after, Q_after;
};

void PrintTo(const WalkCase& c, std::ostream* os) {
    *os << c.name;
}

class SegmentWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(SegmentWalk, WetFromTheBottomUpToTheFirstDryNode) {
    const WalkCase& c = GetParam();
    Well w = well();
    w.bounds.WL2 = {3};
    w.state.HW = 1.5;
    for (int i = 0; i < 4; ++i) {
        w.state.KODE[3 + i] = c.KODE[i];
        w.state.P[3 + i] = c.P[i];
        w.state.Q[3 + i] = c.Q[i];
    }
    update_well(w.controls, w.mesh, w.materials, w.bounds, w.state, 1.0);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(3 + i);
        EXPECT_EQ(w.state.KODE[3 + i], c.KODE_after[i]);
        EXPECT_EQ(w.state.P[3 + i], c.P_after[i]);
        EXPECT_EQ(w.state.Q[3 + i], c.Q_after[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SegmentWalk,
    ::testing::Values(WalkCase{"wet node switches on, draining one stays, dry one stops the face",
                               {-2, 2, -2, 2},
                               {0.1, 0.2, -0.2, 0.0},
                               {0.0, -0.3, 0.0, -1.0},
                               {2, 2, -2, -2},
                               {0.0, 0.0, -0.2, 0.0},
                               {0.0, -0.3, 0.0, 0.0}},
                      WalkCase{"inflowing node switches off and everything above with it",
                               {2, -2, 2, 3},
                               {0.0, 0.5, 0.0, 1.0},
                               {0.0, 0.0, -1.0, 0.4},
                               {-2, -2, -2, 3},
                               {0.0, 0.5, 0.0, 1.0},
                               {0.0, 0.0, 0.0, 0.4}},
                      WalkCase{"a node of another code does not stop the face",
                               {3, -2, 2, -2},
                               {1.0, 0.0, 0.3, 0.2},
                               {0.7, 0.0, -0.1, 0.0},
                               {3, 2, 2, 2},
                               {1.0, 0.0, 0.0, 0.0},
                               {0.7, 0.0, -0.1, 0.0}}));

TEST(SegmentWalk, EverySegmentStartsWet) {
    // Water below node 2: segment 2..3 dries at node 2, segment 4..6 starts
    // afresh and is wet again.
    Well w = well();
    w.state.HW = 0.5;
    w.state.KODE = {0, 2, -2, -2, -2, -2, -2, 2};
    w.state.P = {0.0, 0.0, -0.1, 0.0, 0.0, 0.0, 0.0, 0.0};
    update_well(w.controls, w.mesh, w.materials, w.bounds, w.state, 1.0);
    EXPECT_EQ(w.state.KODE, (std::vector<int>{0, 2, -2, -2, 2, 2, 2, 2}));
    EXPECT_EQ(w.state.P[1], 0.5);
}

TEST(WellUpdate, ListEntriesOutsideTheNodeArraysArePassedOver) {
    Well w = well();
    w.bounds.WL1 = {0, 1, 8};
    w.bounds.WL2 = {2, 40};
    w.state.HW = 0.5;
    w.state.Q = {5.0, -1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    update_well(w.controls, w.mesh, w.materials, w.bounds, w.state, 1.0);
    EXPECT_EQ(w.state.QAQ, 0.5);
    EXPECT_EQ(w.state.P[1], 0.5);
    // segment 2..39 ends where the next one starts, beyond the top node
    EXPECT_EQ(w.state.KODE, (std::vector<int>{0, 2, 2, 2, 2, 2, 2, -2}));
}

TEST(WellUpdate, RefusesAWellWithoutAnnulus) {
    Well w = well();
    w.bounds.AWELL = 0.0;
    const NodalState before = w.state;
    EXPECT_THROW(update_well(w.controls, w.mesh, w.materials, w.bounds, w.state, 1.0),
                 std::invalid_argument);
    EXPECT_EQ(w.state.HW, before.HW);
    EXPECT_EQ(w.state.QAQ, before.QAQ);
}

} // namespace
} // namespace seep
