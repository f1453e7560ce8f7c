// Switching after every iteration: seepage faces and soil-surface nodes.
#include "solver/physics/switching.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace seep {
namespace {

// Arrays get `count` + 1 entries so nodes are numbered 1..`count` and entry 0 is never used. Every
// node starts free (code 0) with P = P1 = Q = 0.
NodalState nodes(int count) {
    NodalState s;
    s.P.assign(count + 1, 0.0);
    s.P1.assign(count + 1, 0.0);
    s.Q.assign(count + 1, 0.0);
    s.KODE.assign(count + 1, 0);
    return s;
}

// ------------------------------------------------------------ seepage faces

struct FaceCase {
    std::string name;
    // The cases use -2 for a face node switched off and 2 for one held at its face value.
    int KODE;
    double P, Q, SFVAL;
    int KODE_after;
    double P_after, Q_after;
};

// Rule traced by the rows: a -2 node with P >= `SFVAL` switches to 2 and takes P = `SFVAL` (0.4 >=
// 0.25 gives 0.25). A 2 node stays on only while Q < 0; with Q >= 0 it switches off and its Q is
// zeroed. Any other code is untouched.
const std::vector<FaceCase> kFaceCases = {
    {"dry node reaching the face value switches on", -2, 0.0, 0.0, 0.0, 2, 0.0, 0.0},
    {"dry node above the face value switches on", -2, 0.4, 0.0, 0.25, 2, 0.25, 0.0},
    {"dry node below the face value stays off", -2, -0.01, 0.0, 0.0, -2, -0.01, 0.0},
    {"draining node stays on", 2, 0.0, -0.3, 0.0, 2, 0.0, -0.3},
    {"node with zero discharge switches off", 2, 0.0, 0.0, 0.0, -2, 0.0, 0.0},
    {"inflowing node switches off", 2, 0.5, 0.2, 0.5, -2, 0.5, 0.0},
    {"node of another code is left alone", 3, 1.0, 0.2, 0.0, 3, 1.0, 0.2},
    {"free node is left alone", 0, 1.0, 0.2, 0.0, 0, 1.0, 0.2},
};

// Face f sits on node f, so face and node indices coincide and one `switch_seepage` call checks
// every case at once.
TEST(SeepageFaces, EachFaceFollowsItsNode) {
    // one face per case; the last faces stand for those added by the
    // stage-change data and follow the same rule
    const int count = static_cast<int>(kFaceCases.size());
    NodalState s = nodes(count);
    Controls controls;
    controls.NSF = count;
    Boundaries b;
    // Face arrays are 1-based like the node arrays; entry 0 is unused.
    b.SFNODE.assign(count + 1, 0);
    b.SFVAL.assign(count + 1, 0.0);
    for (int f = 1; f <= count; ++f) {
        const FaceCase& c = kFaceCases[f - 1];
        b.SFNODE[f] = f;
        b.SFVAL[f] = c.SFVAL;
        s.KODE[f] = c.KODE;
        s.P[f] = c.P;
        s.Q[f] = c.Q;
    }
    switch_seepage(controls, b, s);
    for (int f = 1; f <= count; ++f) {
        const FaceCase& c = kFaceCases[f - 1];
        // Names the failing case, since all cases share one test.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(s.KODE[f], c.KODE_after);
        EXPECT_EQ(s.P[f], c.P_after);
        EXPECT_EQ(s.Q[f], c.Q_after);
    }
}

// Both nodes are dry with P = 1 above `SFVAL` 0, so each would switch on. `NSF` = 1 limits the
// pass to face 1, and node 2 keeps -2.
TEST(SeepageFaces, OnlyFacesUpToNSFAreSwitched) {
    NodalState s = nodes(2);
    s.KODE = {0, -2, -2};
    s.P = {0.0, 1.0, 1.0};
    Controls controls;
    controls.NSF = 1;
    Boundaries b;
    b.SFNODE = {0, 1, 2};
    b.SFVAL = {0.0, 0.0, 0.0};
    switch_seepage(controls, b, s);
    EXPECT_EQ(s.KODE, (std::vector<int>{0, 2, -2}));
}

// ------------------------------------------------------------ soil surface

// One surface entry of width 2 at a node with factor 1.5: the potential
// nodal flux is q* = 3 x QPOT.
struct SurfaceCase {
    std::string name;
    // In the suites a positive `QPOT` is infiltration and a negative one evaporation; `PIMAX` is
    // the head at which a drying node is held.
    double QPOT, PIMAX;
    int KODE;
    // The evaporation reduction factor of the surface entry, updated in place by `switch_surface`.
    double P, Q, EVFAC;
    int KODE_after;
    double P_after, Q_after, EVFAC_after;
};

// Makes gtest report a failing parameter by its case name.
void PrintTo(const SurfaceCase& c, std::ostream* os) {
    *os << c.name;
}

class SurfaceSwitch : public ::testing::TestWithParam<SurfaceCase> {};

// `FNOD` is indexed by node, `WIDTH` and `EVFAC` by surface entry; entry 0 of each is unused.
TEST_P(SurfaceSwitch, FollowsTheRule) {
    const SurfaceCase& c = GetParam();
    Controls controls;
    controls.NINF = 1;
    Boundaries b;
    b.PIMAX = c.PIMAX;
    b.INFNODE = {0, 1};
    b.WIDTH = {0.0, 2.0};
    b.FNOD = {1.0, 1.5};
    b.EVFAC = {0.0, c.EVFAC};
    NodalState s = nodes(1);
    s.QPOT = c.QPOT;
    s.KODE[1] = c.KODE;
    s.P[1] = c.P;
    s.Q[1] = c.Q;
    switch_surface(controls, b, s);
    EXPECT_EQ(s.KODE[1], c.KODE_after);
    EXPECT_EQ(s.P[1], c.P_after);
    EXPECT_DOUBLE_EQ(s.Q[1], c.Q_after);
    EXPECT_DOUBLE_EQ(b.EVFAC[1], c.EVFAC_after);
    // `switch_surface` reads the rate but must not change it.
    EXPECT_EQ(s.QPOT, c.QPOT);
}

// With `QPOT` 0.5, q* = 1.5. A ponded node (4) drawing Q > 1.5 returns to -4 with Q = 1.5. A -4
// node with P >= 0 ponds: code 4 and P = 0. At zero rate q* = 0, so Q 0.1 already exceeds it.
INSTANTIATE_TEST_SUITE_P(
    Infiltration, SurfaceSwitch,
    ::testing::Values(SurfaceCase{"ponded node drawing more than the rate returns to flux control",
                                  0.5, -10.0, 4, 0.0, 1.6, 0.1, -4, 0.0, 1.5, 0.1},
                      SurfaceCase{"ponded node drawing exactly the rate stays", 0.5, -10.0, 4, 0.0,
                                  1.5, 0.1, 4, 0.0, 1.5, 0.1},
                      SurfaceCase{"ponded node drawing less stays", 0.5, -10.0, 4, 0.0, 1.0, 0.1, 4,
                                  0.0, 1.0, 0.1},
                      SurfaceCase{"zero rate counts as infiltration", 0.0, -10.0, 4, 0.0, 0.1, 0.1,
                                  -4, 0.0, 0.0, 0.1},
                      SurfaceCase{"node reaching head 0 ponds", 0.5, -10.0, -4, 0.0, 1.5, 0.1, 4,
                                  0.0, 1.5, 0.1},
                      SurfaceCase{"node above head 0 ponds at 0", 0.5, -10.0, -4, 0.3, 1.5, 0.1, 4,
                                  0.0, 1.5, 0.1},
                      SurfaceCase{"unsaturated node keeps its flux", 0.5, -10.0, -4, -0.3, 1.5, 0.1,
                                  -4, -0.3, 1.5, 0.1}));

// With `QPOT` -0.5, q* = -1.5 and `PIMAX` -10. A -4 node with P <= -10 is held there with code 4.
// A drying node at P = -5 gets `EVFAC` = min(1, 0.1 x 10/5) = 0.2 and Q = -1.5 x 0.2 = -0.3. A
// node within 0.001 x |`PIMAX`| of zero, or ponded, gets `EVFAC` 1 and Q = q*.
INSTANTIATE_TEST_SUITE_P(
    Evaporation, SurfaceSwitch,
    ::testing::Values(SurfaceCase{"dry node losing more than the rate returns to flux control",
                                  -0.5, -10.0, 4, -10.0, -1.6, 0.1, -4, -10.0, -1.5, 0.1},
                      SurfaceCase{"dry node losing exactly the rate stays", -0.5, -10.0, 4, -10.0,
                                  -1.5, 0.1, 4, -10.0, -1.5, 0.1},
                      SurfaceCase{"dry node losing less stays", -0.5, -10.0, 4, -10.0, -1.0, 0.1, 4,
                                  -10.0, -1.0, 0.1},
                      SurfaceCase{"node reaching the limit is held there", -0.5, -10.0, -4, -10.0,
                                  -1.5, 0.1, 4, -10.0, -1.5, 0.1},
                      SurfaceCase{"node beyond the limit is held at it", -0.5, -10.0, -4, -12.0,
                                  -1.5, 0.1, 4, -10.0, -1.5, 0.1},
                      SurfaceCase{"drying node evaporates at a reduced rate", -0.5, -10.0, -4, -5.0,
                                  -1.5, 0.1, -4, -5.0, -0.3, 0.2},
                      SurfaceCase{"the reduction factor never exceeds 1", -0.5, -10.0, -4, -5.0,
                                  -1.5, 0.8, -4, -5.0, -1.5, 1.0},
                      SurfaceCase{"wet node evaporates at the full rate", -0.5, -10.0, -4, -0.005,
                                  -0.3, 0.1, -4, -0.005, -1.5, 1.0},
                      SurfaceCase{"a ponded node evaporates at the full rate", -0.5, -10.0, -4, 0.5,
                                  -0.3, 0.1, -4, 0.5, -1.5, 1.0},
                      // |P| = 1.00000003 is within the single-precision 0.001 x 1000 =
                      // 1.0000000474974513 but not within 1.0
                      SurfaceCase{"the wet tolerance is the single-precision 0.001", -0.5, -1000.0,
                                  -4, -1.00000003, -0.3, 1e-4, -4, -1.00000003, -1.5, 1.0},
                      SurfaceCase{"just outside the wet tolerance the rate is reduced", -0.5,
                                  -1000.0, -4, -1.0000001, -0.3, 1e-4, -4, -1.0000001,
                                  -0.1499999850000015, 0.09999999000000100}));

struct OtherCode {
    int KODE;
    double QPOT;
};

class SurfaceOtherCodes : public ::testing::TestWithParam<OtherCode> {};

// P = -3 lies beyond `PIMAX` -1 and Q = 7 exceeds q*, so a code-4 or -4 node would switch.
// Unchanged values show these codes are passed over.
TEST_P(SurfaceOtherCodes, AreLeftAlone) {
    Controls controls;
    controls.NINF = 1;
    Boundaries b;
    b.PIMAX = -1.0;
    b.INFNODE = {0, 1};
    b.WIDTH = {0.0, 1.0};
    b.FNOD = {1.0, 1.0};
    b.EVFAC = {0.0, 0.1};
    NodalState s = nodes(1);
    s.QPOT = GetParam().QPOT;
    s.KODE[1] = GetParam().KODE;
    s.P[1] = -3.0;
    s.Q[1] = 7.0;
    switch_surface(controls, b, s);
    EXPECT_EQ(s.KODE[1], GetParam().KODE);
    EXPECT_EQ(s.P[1], -3.0);
    EXPECT_EQ(s.Q[1], 7.0);
    EXPECT_EQ(b.EVFAC[1], 0.1);
}

// Each code is tried with one sign of the rate.
INSTANTIATE_TEST_SUITE_P(Codes, SurfaceOtherCodes,
                         ::testing::Values(OtherCode{0, 1.0}, OtherCode{1, -1.0}, OtherCode{2, 1.0},
                                           OtherCode{-2, -1.0}, OtherCode{3, -1.0}));

TEST(SurfaceSwitch, ReductionFactorGrowsTowardsTheFullRateWhileTheHeadStaysAboveTheLimit) {
    // A node that stays at half the limiting head: the factor is multiplied
    // by |PIMAX/P| = 2 at every iteration until it reaches the full rate.
    Controls controls;
    // Entry 1 names node 0 and is skipped, so only entry 2 switches; its `EVFAC` changes while
    // entry 1 keeps 0.1.
    controls.NINF = 2;
    Boundaries b;
    b.PIMAX = -10.0;
    b.INFNODE = {0, 0, 1}; // the first entry names no node
    b.WIDTH = {0.0, 1.0, 1.0};
    b.FNOD = {1.0, 1.0};
    b.EVFAC = {0.0, 0.1, 0.1};
    NodalState s = nodes(1);
    s.QPOT = -1.0;
    s.KODE[1] = -4;
    s.P[1] = -5.0;
    // 0.1 x 2 = 0.2, then 0.4 and 0.8; 1.6 is clamped to 1.0 and stays there. Q = -1 x 1 x 1 x
    // `EVFAC`.
    const std::vector<double> expected = {0.2, 0.4, 0.8, 1.0, 1.0};
    // `b` and `s` carry over between calls, so each call acts as one further iteration.
    for (double f : expected) {
        switch_surface(controls, b, s);
        EXPECT_DOUBLE_EQ(b.EVFAC[2], f);
        EXPECT_DOUBLE_EQ(s.Q[1], -f);
    }
    EXPECT_EQ(b.EVFAC[1], 0.1);
}

} // namespace
} // namespace seep
