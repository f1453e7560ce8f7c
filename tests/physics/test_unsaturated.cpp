/*
 * Checks the unsaturated-property routines: `interp` for table lookup, `evaluate_node` for a
 * node's water content, relative conductivity and capacity, and `storage_coefficient`.
 * `evaluate_node` writes `THETA`, `KR` and `CM` into a `NodalProps` sized by `size_props`. The
 * tests show it returns whether the node is unsaturated, and keeps a node's values until
 * `reset_props` marks it unevaluated again (`KR` = -1). Materials and nodal states come from the
 * `testing` fixture helpers.
 */
#include "solver/physics/unsaturated.hpp"
#include "tests/physics/physics_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace seep {
namespace {

struct InterpCase {
    const char* name;
    std::vector<double> x, y;
    double v, expected;
};

// Rules traced: a key inside an interval interpolates linearly, 3.0 in [2, 4] gives 1 + 4 x 0.5 =
// 3. A key outside the table extrapolates the first or last interval, 6.0 gives 1 + 2 x 2 = 9. An
// interval of zero width gives the value at its end.
TEST(Interp, FollowsTheBracketAndExtrapolationRules) {
    const std::vector<InterpCase> cases = {
        {"one row, any key", {5.0}, {7.0}, -100.0, 7.0},
        {"one row, key on it", {5.0}, {7.0}, 5.0, 7.0},
        {"inside the first interval", {0.0, 2.0, 4.0}, {0.0, 1.0, 5.0}, 1.0, 0.5},
        {"inside the last interval", {0.0, 2.0, 4.0}, {0.0, 1.0, 5.0}, 3.0, 3.0},
        {"on an inner abscissa", {0.0, 2.0, 4.0}, {0.0, 1.0, 5.0}, 2.0, 1.0},
        {"below the first: first interval", {0.0, 2.0, 4.0}, {0.0, 1.0, 5.0}, -2.0, -1.0},
        {"above the last: last interval", {0.0, 2.0, 4.0}, {0.0, 1.0, 5.0}, 6.0, 9.0},
        {"negative abscissas (pressure heads)", {-100.0, -50.0}, {0.3, 0.5}, -75.0, 0.4},
        // equal neighbouring abscissas are valid: the interval gives its end value
        {"zero-width last interval, beyond it", {0.0, 1.0, 1.0}, {0.0, 1.0, 5.0}, 2.0, 5.0},
        {"zero-width first interval, below it", {1.0, 1.0, 2.0}, {3.0, 4.0, 6.0}, 0.0, 4.0},
        {"zero-width interval, key on it", {0.0, 1.0, 1.0, 2.0}, {0.0, 1.0, 5.0, 6.0}, 1.0, 1.0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(interp(c.x, c.y, c.v), c.expected) << c.name;
}

// The second table has an abscissa but no values, so the lengths are checked before any element is
// read.
TEST(Interp, RejectsAnEmptyTableWithoutReadingIt) {
    EXPECT_THROW(interp({}, {}, 1.0), std::logic_error);
    EXPECT_THROW(interp({1.0}, {}, 1.0), std::logic_error);
}

// Exact equality, not `EXPECT_DOUBLE_EQ`: at a knot no rounding from the interpolation formula may
// creep in.
TEST(Interp, ValueIsExactAtTheTabulatedPoints) {
    const std::vector<double> x = {0.1, 0.25, 0.3, 0.45}, y = {1e-6, 0.01, 0.2, 1.0};
    for (std::size_t k = 1; k < x.size(); ++k) EXPECT_EQ(interp(x, y, x[k]), y[k]);
}

// A material whose tables are straight lines: theta = 0.5 + 0.002 h between
// h = -200 and 0, Kr = 2 theta - 0.2, capacity = 0.01 - 0.02 theta.
Materials linear_tables() {
    Materials mat = testing::materials(1, 1.0, 1.0, 0.5, 1e-4);
    // Water content paired with head, so h = -100 gives theta 0.3.
    mat.PHTAB[1] = {{0.1, 0.5}, {-200.0, 0.0}};
    // At theta 0.3 this gives Kr = 0.4, and `CAPTAB` below gives 0.008 x 0.2 / 0.4 = 0.004.
    mat.KRTAB[1] = {{0.1, 0.5}, {0.0, 0.8}};
    mat.CAPTAB[1] = {{0.1, 0.5}, {0.008, 0.0}};
    return mat;
}

struct NodeCase {
    const char* name;
    double P, P1;
    int KODE;
    double theta, kr, cm;
    bool unsaturated;
};

// A node with P >= 0 takes porosity 0.5, Kr 1 and capacity 0. Otherwise the table key is P for
// code 0 and (P1 + P)/2 for code 1. For example (-100 - 50)/2 = -75 gives theta 0.35, Kr 0.5 and
// capacity 0.003. Kr is floored at 1e-20 and capacity at 0.
TEST(EvaluateNode, SaturatedBranchKeyRuleAndClamps) {
    const Materials mat = linear_tables();
    Controls ctl;
    ctl.ITABLE = 0;
    const std::vector<NodeCase> cases = {
        {"h = 0 is saturated", 0.0, -100.0, 0, 0.5, 1.0, 0.0, false},
        {"positive head", 3.0, -100.0, 0, 0.5, 1.0, 0.0, false},
        {"free node uses P", -100.0, 0.0, 0, 0.3, 0.4, 0.004, true},
        {"prescribed node uses the step mean", -100.0, -50.0, 1, 0.35, 0.5, 0.003, true},
        // the key (P1 + P)/2 = 10 is positive, yet P < 0 decides: tables, and
        // the capacity extrapolated to -0.0004 is clamped
        {"saturation decided by P alone", -10.0, 30.0, 1, 0.52, 0.84, 0.0, true},
        // theta 0.02 extrapolates Kr to -0.16
        {"Kr clamped to 1e-20", -240.0, -240.0, 0, 0.02, 1e-20, 0.0096, true},
    };
    for (const auto& c : cases) {
        NodalState st = testing::state(1);
        st.P[1] = c.P;
        st.P1[1] = c.P1;
        st.KODE[1] = c.KODE;
        NodalProps props;
        size_props(props, 1);
        EXPECT_EQ(evaluate_node(1, 1, mat, ctl, st, props), c.unsaturated) << c.name;
        EXPECT_NEAR(props.THETA[1], c.theta, 1e-14) << c.name;
        EXPECT_NEAR(props.KR[1], c.kr, 1e-14) << c.name;
        EXPECT_NEAR(props.CM[1], c.cm, 1e-15) << c.name;
        // `EXPECT_NEAR` with 1e-14 would also accept 0, so the floor value itself is checked
        // exactly.
        if (c.kr == 1e-20) {
            EXPECT_EQ(props.KR[1], 1e-20) << c.name;
        }
        EXPECT_GT(props.KR[1], 0.0) << c.name;
        EXPECT_GE(props.CM[1], 0.0) << c.name;
    }
}

// Material 2 maps h = -50 to theta 0.3, Kr 0.5 and capacity 0.001, so the last checks show its
// tables were used.
TEST(EvaluateNode, EvaluatesOncePerMaterialPass) {
    Materials mat = linear_tables();
    mat.KX.push_back(1.0);
    mat.KZ.push_back(1.0);
    mat.POROSITY.push_back(0.4);
    mat.Ss.push_back(0.0);
    mat.PHTAB.push_back({{0.2, 0.4}, {-100.0, 0.0}});
    mat.KRTAB.push_back({{0.2, 0.4}, {0.0, 1.0}});
    mat.CAPTAB.push_back({{0.2, 0.4}, {0.002, 0.0}});
    Controls ctl;
    ctl.ITABLE = 0;
    NodalState st = testing::state(1, -100.0);
    NodalProps props;
    size_props(props, 1);
    EXPECT_TRUE(evaluate_node(1, 1, mat, ctl, st, props));
    EXPECT_DOUBLE_EQ(props.THETA[1], 0.3);
    // the head changes but the node keeps this pass's values; the flag follows P
    st.P[1] = 5.0;
    // Returns false because P = 5 is positive, yet `THETA` keeps the value from the first
    // evaluation.
    EXPECT_FALSE(evaluate_node(1, 1, mat, ctl, st, props));
    EXPECT_DOUBLE_EQ(props.THETA[1], 0.3);
    // the next material's pass evaluates again, with that material's tables
    st.P[1] = -50.0;
    reset_props(props);
    EXPECT_EQ(props.KR[1], -1.0);
    EXPECT_TRUE(evaluate_node(1, 2, mat, ctl, st, props));
    EXPECT_DOUBLE_EQ(props.THETA[1], 0.3);
    EXPECT_DOUBLE_EQ(props.KR[1], 0.5);
    EXPECT_DOUBLE_EQ(props.CM[1], 0.001);
}

// With `ITABLE` = -1 no table is read, so even h = -20 gives the saturated values.
TEST(EvaluateNode, WithoutTablesANegativeHeadIsSaturated) {
    const Materials mat = testing::materials(1, 1.0, 1.0, 0.35, 1e-4);
    Controls ctl;
    ctl.ITABLE = -1;
    NodalState st = testing::state(1, -20.0);
    NodalProps props;
    size_props(props, 1);
    EXPECT_FALSE(evaluate_node(1, 1, mat, ctl, st, props));
    EXPECT_EQ(props.THETA[1], 0.35);
    EXPECT_EQ(props.KR[1], 1.0);
    EXPECT_EQ(props.CM[1], 0.0);
}

// The first argument is the node and the flag says whether the element is saturated. A saturated
// element gives the material's storage value, 1e-4 here. An unsaturated one gives the node's
// capacity, so node 1 with `CM` 0 gives 0.
TEST(StorageCoefficient, SpecificStorageOnlyInASaturatedElement) {
    Materials mat = linear_tables();
    NodalProps props;
    size_props(props, 2);
    props.THETA[1] = 0.5; // saturated corner
    props.CM[1] = 0.0;
    props.THETA[2] = 0.3; // unsaturated corner
    props.CM[2] = 0.004;
    EXPECT_DOUBLE_EQ(storage_coefficient(1, 1, true, mat, props), 1e-4);
    EXPECT_EQ(storage_coefficient(1, 1, false, mat, props), 0.0);
    EXPECT_EQ(storage_coefficient(2, 1, false, mat, props), 0.004);
    // a zero porosity does not turn the saturated storage into 0/0
    mat.POROSITY[1] = 0.0;
    props.THETA[1] = 0.0;
    EXPECT_DOUBLE_EQ(storage_coefficient(1, 1, true, mat, props), 1e-4);
}

} // namespace
} // namespace seep
