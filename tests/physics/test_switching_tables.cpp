// Time tables of boundary head and discharge, and the surface flux of a step.
#include "solver/physics/switching.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace seep {
namespace {

// Nodes 1..count at the given elevations, all free with P = Q = 0.
struct Model {
    Controls controls;
    Mesh mesh;
    Boundaries bounds;
    NodalState state;
};

Model model(std::vector<double> Y) {
    Model m;
    const int count = static_cast<int>(Y.size());
    m.controls.NUMNP = count;
    m.mesh.NUMNP = count;
    m.mesh.Y.assign(1, 0.0);
    m.mesh.Y.insert(m.mesh.Y.end(), Y.begin(), Y.end());
    m.mesh.X.assign(count + 1, 0.0);
    m.state.P.assign(count + 1, 0.0);
    m.state.P1.assign(count + 1, 0.0);
    m.state.Q.assign(count + 1, 0.0);
    m.state.KODE.assign(count + 1, 0);
    m.bounds.FNOD.assign(count + 1, 1.0);
    return m;
}

TableBoundary boundary(std::vector<int> nodes, std::vector<double> t, std::vector<double> v) {
    TableBoundary b;
    b.nodes = std::move(nodes);
    b.table.first = std::move(t);
    b.table.second = std::move(v);
    return b;
}

TEST(TableTime, MiddleOfTheStepNeverBeforeZero) {
    EXPECT_EQ(table_time(10.0, 4.0), 8.0);
    EXPECT_EQ(table_time(1.0, 4.0), 0.0);
    EXPECT_EQ(table_time(2.0, 4.0), 0.0);
}

// The discharge table reads the lookup straight into Q, which exposes the
// bracket, extrapolation and zero-width rules.
struct LookupCase {
    std::vector<double> t, v;
    double TIME, DT, expected;
};

void PrintTo(const LookupCase& c, std::ostream* os) {
    *os << c.t.size() << " rows, TIME " << c.TIME << ", DT " << c.DT;
}

class DischargeLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(DischargeLookup, GivesTheTableValueAtMidStep) {
    const LookupCase& c = GetParam();
    Model m = model({0.0, 0.0, 0.0});
    m.bounds.FLUXB.push_back(boundary({1, 3}, c.t, c.v));
    m.state.Q[2] = 7.0;
    apply_time_tables(m.controls, m.mesh, m.bounds, m.state, c.TIME, c.DT);
    EXPECT_DOUBLE_EQ(m.state.Q[1], c.expected);
    EXPECT_DOUBLE_EQ(m.state.Q[3], c.expected);
    EXPECT_EQ(m.state.Q[2], 7.0); // not on the boundary
}

INSTANTIATE_TEST_SUITE_P(Tables, DischargeLookup,
                         ::testing::Values(
                             // one row: its value at any time
                             LookupCase{{5.0}, {-2.5}, 100.0, 2.0, -2.5},
                             // inside the first interval, t = 3
                             LookupCase{{0.0, 10.0, 20.0}, {0.0, 1.0, 5.0}, 4.0, 2.0, 0.3},
                             // on an inner abscissa: value at the knot
                             LookupCase{{0.0, 10.0, 20.0}, {0.0, 1.0, 5.0}, 11.0, 2.0, 1.0},
                             // inside the second interval, t = 15
                             LookupCase{{0.0, 10.0, 20.0}, {0.0, 1.0, 5.0}, 16.0, 2.0, 3.0},
                             // beyond the end: the last interval extrapolated, t = 25
                             LookupCase{{0.0, 10.0, 20.0}, {0.0, 1.0, 5.0}, 26.0, 2.0, 7.0},
                             // before the start: the first interval extrapolated, t = 0
                             LookupCase{{2.0, 4.0}, {1.0, 2.0}, 1.0, 4.0, 0.0},
                             // a step in the table: the interval of zero width gives its end value
                             LookupCase{{0.0, 5.0, 5.0}, {0.0, 1.0, 3.0}, 8.0, 2.0, 3.0},
                             LookupCase{{5.0, 5.0, 10.0}, {1.0, 3.0, 4.0}, 4.0, 2.0, 3.0},
                             // and a key on the step takes the interval that ends there
                             LookupCase{
                                 {0.0, 5.0, 5.0, 10.0}, {0.0, 1.0, 3.0, 4.0}, 6.0, 2.0, 1.0}));

TEST(HeadBoundary, NodeBelowTheTableHeadIsHeldAtIt) {
    Model m = model({1.0, 2.0, 2.5});
    m.bounds.HEADB.push_back(boundary({1, 2, 3}, {0.0, 10.0}, {0.0, 5.0}));
    m.state.Q.assign(4, 9.0);
    // t = 5: H = 2.5, above node 1, level with node 3
    apply_time_tables(m.controls, m.mesh, m.bounds, m.state, 6.0, 2.0);
    EXPECT_EQ(m.state.KODE, (std::vector<int>{0, 3, 3, 3}));
    EXPECT_DOUBLE_EQ(m.state.P[1], 1.5);
    EXPECT_DOUBLE_EQ(m.state.P[2], 0.5);
    EXPECT_EQ(m.state.P[3], 0.0);
    EXPECT_EQ(m.state.Q[1], 9.0); // the discharge is computed after the solve
}

// The table head falls below the node and rises again: no-flow node, or a
// surface node with zero flux when the model has a soil surface, then back
// to the table head.
struct FallAndRise {
    int NINF;
    int dry_code;
};

class HeadBoundaryFalls : public ::testing::TestWithParam<FallAndRise> {};

TEST_P(HeadBoundaryFalls, NodeIsReleasedAndComesBack) {
    Model m = model({2.0});
    m.controls.NINF = GetParam().NINF;
    m.bounds.HEADB.push_back(boundary({1}, {0.0, 10.0, 20.0}, {4.0, 0.0, 4.0}));
    apply_time_tables(m.controls, m.mesh, m.bounds, m.state, 1.0, 2.0); // H = 4
    EXPECT_EQ(m.state.KODE[1], 3);
    EXPECT_EQ(m.state.P[1], 2.0);
    m.state.Q[1] = -0.75;
    apply_time_tables(m.controls, m.mesh, m.bounds, m.state, 11.0, 2.0); // H = 0
    EXPECT_EQ(m.state.KODE[1], GetParam().dry_code);
    EXPECT_EQ(m.state.Q[1], 0.0);
    EXPECT_EQ(m.state.P[1], 2.0); // the head is left to the solution
    apply_time_tables(m.controls, m.mesh, m.bounds, m.state, 18.0, 2.0); // H = 2.8
    EXPECT_EQ(m.state.KODE[1], 3);
    EXPECT_DOUBLE_EQ(m.state.P[1], 0.8);
}

INSTANTIATE_TEST_SUITE_P(Codes, HeadBoundaryFalls,
                         ::testing::Values(FallAndRise{0, -2}, FallAndRise{3, -4}));

TEST(TimeTables, EmptyTableLeavesItsNodesAlone) {
    Model m = model({0.0, 0.0});
    m.bounds.HEADB.push_back(boundary({1}, {}, {}));
    m.bounds.FLUXB.push_back(boundary({2}, {}, {}));
    m.state.KODE = {0, -2, 0};
    m.state.P = {0.0, -1.0, -2.0};
    m.state.Q = {0.0, 0.5, 0.25};
    const NodalState before = m.state;
    apply_time_tables(m.controls, m.mesh, m.bounds, m.state, 5.0, 1.0);
    EXPECT_EQ(m.state.KODE, before.KODE);
    EXPECT_EQ(m.state.P, before.P);
    EXPECT_EQ(m.state.Q, before.Q);
}

TEST(TimeTables, EntriesOutsideTheNodeArraysArePassedOver) {
    Model m = model({0.0, 0.0});
    m.bounds.HEADB.push_back(boundary({0, 1, 3, -2}, {0.0}, {1.0}));
    m.bounds.FLUXB.push_back(boundary({2, 1000000}, {0.0}, {0.5}));
    apply_time_tables(m.controls, m.mesh, m.bounds, m.state, 5.0, 1.0);
    EXPECT_EQ(m.state.KODE, (std::vector<int>{0, 3, 0}));
    EXPECT_EQ(m.state.Q, (std::vector<double>{0.0, 0.0, 0.5}));
}

// ------------------------------------------------------------ surface flux

Model surface_model() {
    Model m = model({0.0, 0.0, 0.0, 0.0});
    m.controls.NINF = 4;
    m.bounds.INFNODE = {0, 1, 0, 2, 3}; // entry 2 names no node
    m.bounds.WIDTH = {0.0, 2.0, 5.0, 0.5, 4.0};
    m.bounds.EVFAC = {0.0, 0.1, 0.1, 0.1, 0.1};
    m.bounds.FNOD = {1.0, 1.0, 3.0, 1.0, 1.0};
    m.state.KODE = {0, -4, -4, 4, -4};
    m.state.Q = {0.0, 0.0, 0.0, 0.0, 0.0};
    m.state.QPOT = 0.5; // the input rate
    return m;
}

struct RateCase {
    int NTINF;
    std::vector<double> t, rate;
    bool nonsteady;
    double expected_QPOT;
};

class SurfaceRate : public ::testing::TestWithParam<RateCase> {};

TEST_P(SurfaceRate, SetsTheRateAndTheFluxOfFluxControlledNodes) {
    const RateCase& c = GetParam();
    Model m = surface_model();
    m.controls.NTINF = c.NTINF;
    m.bounds.INFTAB.first = c.t;
    m.bounds.INFTAB.second = c.rate;
    apply_surface_flux(m.controls, m.bounds, m.state, c.nonsteady, 6.0, 4.0); // t = 4
    EXPECT_DOUBLE_EQ(m.state.QPOT, c.expected_QPOT);
    EXPECT_DOUBLE_EQ(m.state.Q[1], c.expected_QPOT * 2.0);
    EXPECT_DOUBLE_EQ(m.state.Q[2], c.expected_QPOT * 0.5 * 3.0);
    EXPECT_EQ(m.state.Q[3], 0.0); // held at a limiting head
    EXPECT_EQ(m.state.Q[4], 0.0); // not a surface node
}

INSTANTIATE_TEST_SUITE_P(
    Rates, SurfaceRate,
    ::testing::Values(RateCase{3, {0.0, 2.0, 8.0}, {1.0, 0.0, -3.0}, true, -1.0},
                      RateCase{3, {0.0, 2.0, 8.0}, {1.0, 0.0, -3.0}, false, 0.5},
                      RateCase{0, {}, {}, true, 0.5},
                      // one row: a constant rate in nonsteady steps
                      RateCase{1, {3.0}, {-0.2}, true, -0.2},
                      RateCase{1, {3.0}, {-0.2}, false, 0.5}));

// A steady step reads no table: a head-table node the input holds below its
// own elevation is released, one held at or above it stays.
struct SteadyCase {
    const char* name;
    int NINF;
    std::vector<int> KODE;
    std::vector<double> P;
    std::vector<int> expected;
};

void PrintTo(const SteadyCase& c, std::ostream* os) {
    *os << c.name;
}

class SteadyHeadTable : public ::testing::TestWithParam<SteadyCase> {};

TEST_P(SteadyHeadTable, NodesAboveTheirHeadAreReleased) {
    const SteadyCase& c = GetParam();
    Model m = model({1.0, 2.0, 3.0});
    m.controls.NINF = c.NINF;
    m.bounds.HEADB.push_back(boundary({1, 2, 3}, {0.0, 10.0}, {1.5, 5.0}));
    m.state.KODE = c.KODE;
    m.state.P = c.P;
    m.state.Q = {0.0, 0.5, 0.5, 0.5};
    const int released = release_heads_below_nodes(m.controls, m.bounds, m.state);
    EXPECT_EQ(m.state.KODE, c.expected);
    EXPECT_EQ(m.state.P, c.P); // the released heads are the solution's starting values
    int changed = 0;
    for (int n = 1; n <= 3; ++n) {
        const bool was_released = c.KODE[n] >= 1 && c.expected[n] < 1;
        changed += was_released;
        EXPECT_EQ(m.state.Q[n], was_released ? 0.0 : 0.5) << "node " << n;
    }
    EXPECT_EQ(released, changed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SteadyHeadTable,
    ::testing::Values(
        SteadyCase{
            "stage between the nodes", 0, {0, 1, 1, 1}, {0, 0.5, -0.5, -1.5}, {0, 1, -2, -2}},
        SteadyCase{"surface model", 2, {0, 1, 1, 1}, {0, 0.5, -0.5, -1.5}, {0, 1, -4, -4}},
        SteadyCase{"level with a node", 0, {0, 1, 1, 1}, {0, 1.0, 0.0, -1.0}, {0, 1, 1, -2}},
        SteadyCase{
            "free nodes stay free", 0, {0, 0, -2, 0}, {0, -1.0, -1.0, -1.0}, {0, 0, -2, 0}}));

TEST(SteadyHeadTable, BoundaryWithoutTableKeepsItsHeads) {
    Model m = model({1.0});
    m.bounds.HEADB.push_back(boundary({1}, {}, {}));
    m.state.KODE = {0, 1};
    m.state.P = {0.0, -1.0};
    EXPECT_EQ(release_heads_below_nodes(m.controls, m.bounds, m.state), 0);
    EXPECT_EQ(m.state.KODE[1], 1);
}

} // namespace
} // namespace seep
