// Runs that cannot be done end with a message naming the cause: a run whose
// time step no longer grows far from TMAX stops as stalled in bounded time
// and output, and a singular system caused by a material without
// conductivity names that material and its record.
#include "common/app/exit_status.hpp"
#include "tests/robustness/robust_support.hpp"
#include "tests/support/input_builder.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace robust {
namespace {

std::string last_line(const std::string& text) {
    const std::size_t end = text.find_last_not_of('\n');
    if (end == std::string::npos) return {};
    const std::size_t start = text.rfind('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1, end + 1 - (start + 1));
}

// The pumping-well example with node 124's nodal flux (columns 46-55 of its
// node record) set to `flux`.
std::string pumping_well_with_flux(const std::string& flux) {
    std::vector<std::string> lines = lines_of(
        e2e::read_file(std::string(SEEPLINE_SOURCE_DIR) + "/examples/pumping_well/WELL.DAT"));
    // Element record 124 starts with the same number; a node record has its
    // five-column code next.
    auto node124 = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.rfind("       124    0", 0) == 0;
    });
    EXPECT_NE(node124, lines.end());
    if (node124 == lines.end()) return {};
    node124->replace(45, 10, std::string(10 - flux.size(), ' ') + flux);
    std::string text;
    for (const std::string& l : lines) text += l;
    return text;
}

// A flux of 2147483647 at one node beside the well keeps every step of the
// transient near 1e-9 of its one-day stage: restarts halve the step as fast
// as the multiply factor grows it. Unchecked, the run went on for ever at
// about 100 MB of console output a minute.
TEST(RunFaults, ARunawayWellRunStopsAsStalledInBoundedTimeAndOutput) {
    const SolverRun r = solve(pumping_well_with_flux("2147483647"), "runaway");
    ASSERT_EQ(disorder(r.o), "") << describe(r.o);
    EXPECT_EQ(r.o.status, app::kStalled) << describe(r.o);
    EXPECT_NE(r.o.err.find("the analysis has stalled at TIME = "), std::string::npos) << r.o.err;
    EXPECT_NE(r.o.err.find("would take more than 10000000 further steps"), std::string::npos)
        << r.o.err;
    EXPECT_EQ(last_line(r.status_file), "ERROR, 0.0  ,0  ");
    EXPECT_NE(last_line(r.listing).find("the analysis has stalled"), std::string::npos);
    // Two windows of 100 steps with up to four attempts each.
    EXPECT_LT(r.o.out.size(), 4'000'000u);
    EXPECT_LT(r.listing.size(), 4'000'000u);
    EXPECT_LT(r.status_file.size(), 1'000'000u);
}

// The same example as shipped runs to its end: the rule leaves it alone.
TEST(RunFaults, ThePumpingWellExampleAsShippedIsNotStopped) {
    const SolverRun r = solve(pumping_well_with_flux("0."), "well");
    EXPECT_TRUE(normal_end(r)) << describe(r.o);
    EXPECT_EQ(last_line(r.status_file), "NOMARL, 0.0  ,0  ");
}

// One confined element, transient from DT to TMAX = 1. A step that keeps
// growing, however small it starts, is never stopped; a step held down by
// DTMAX so that TMAX is 1e8 steps away is.
TEST(RunFaults, OnlyAStepThatStopsGrowingFarFromTmaxIsStopped) {
    struct Case {
        const char* name;
        double DT, DTMAX, DMUL;
        int status;
    };
    const Case cases[] = {
        {"growing slowly from 1e-7 of the stage", 1e-7, 1.0, 1.03, 0},
        {"held at 1e-8 of the stage by DTMAX", 1e-8, 1e-8, 1.2, app::kStalled},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        e2e::Input in;
        in.NUMNP = 4;
        in.NUMEL = 1;
        in.KSTAGE = -1;
        in.DT = k.DT;
        in.DTMAX = k.DTMAX;
        in.DMUL = k.DMUL;
        in.elements = e2e::I(1, 10) + e2e::I(1, 10) + e2e::I(2, 10) + e2e::I(4, 10) +
                      e2e::I(3, 10) + e2e::I(1, 5) + "\n";
        in.materials = e2e::material(1, 1, 0.3, 1e-4);
        in.nodes = e2e::node(1, 1, 0, 0, 1) + e2e::node(2, 0, 1, 0, 0) + e2e::node(3, 1, 0, 1, 1) +
                   e2e::node(4, 0, 1, 1, 0);
        const SolverRun r = solve(in.text(), "pace");
        ASSERT_EQ(disorder(r.o), "") << describe(r.o);
        EXPECT_EQ(r.o.status, k.status) << describe(r.o);
        EXPECT_EQ(last_line(r.status_file),
                  k.status == 0 ? "NOMARL, 0.0  ,0  " : "ERROR, 0.0  ,0  ");
    }
}

// A steady 2 x 2 grid of elements with heads held on its left column; the
// top right element is of material 2, whose K-X and K-Z are both 0, so its
// outer corner (node 9) has no equation.
TEST(RunFaults, AZeroConductivityMaterialIsNamedWithItsRecord) {
    e2e::Grid g;
    g.nx = g.ny = 3;
    g.x = g.y = {0.0, 1.0, 2.0};
    e2e::Input in = e2e::grid_model(g);
    in.NUMMAT = 2;
    // Element 4 (the last record) takes material 2: columns 51-55.
    in.elements.replace(in.elements.size() - 1 - 15, 5, e2e::I(2, 5));
    const std::string zero = e2e::material(0, 0, 0.3, 0);
    in.materials = e2e::material(1, 1, 0.3, 0) + zero;
    in.nodes = e2e::grid_nodes(g, [](int i, int) -> e2e::NodeValues {
        return {i == 0 ? 1 : 0, 1.0};
    });
    const std::string text = in.text();
    const std::size_t at = text.find(in.materials) + in.materials.size() - zero.size();
    const long line = 1 + std::count(text.begin(), text.begin() + at, '\n');

    const SolverRun r = solve(text, "zerok");
    ASSERT_EQ(disorder(r.o), "") << describe(r.o);
    EXPECT_EQ(r.o.status, app::kSingular) << describe(r.o);
    const std::string why = "singular system: material 2 (IN.DAT line " + std::to_string(line) +
                            ") has zero conductivity (K-X = K-Z = 0); free node 9 of element 4";
    EXPECT_NE(r.o.err.find(why), std::string::npos) << r.o.err;
    EXPECT_NE(r.listing.find(why), std::string::npos);
    EXPECT_EQ(last_line(r.status_file), "ERROR, 0.0  ,0  ");
}

// An axisymmetric confined section whose soil conducts only vertically
// (K-X = 0, K-Z = 1), heads held at the well and at the outer radius: the
// columns of nodes between them float, and no head of theirs is unique.
// Every solver ends the run with the singular system's status and the same message, which
// names the lowest node of the first floating column; none reports the
// arbitrary heads it might have found as a solution.
TEST(RunFaults, FloatingColumnsAreRefusedAlikeByEverySolver) {
    e2e::Grid g;
    g.nx = 5;
    g.ny = 3;
    g.x = {0.1, 1.0, 2.0, 3.0, 4.0};
    g.y = {0.0, 1.0, 2.0};
    e2e::Input in = e2e::grid_model(g);
    in.IFLOW = 1;
    in.materials = e2e::material(0, 1, 0.3, 0);
    in.nodes = e2e::ends_held(g, 2.0, 5.0);
    const std::string why = "singular system: no finite head can be found at node " +
                            std::to_string(g.node(1, 0)) +
                            " (it and the free nodes connected to it have no path to a "
                            "prescribed head and no storage";
    for (int nsolv : {0, 1, 2, 3}) {
        in.NSOLV = nsolv;
        const SolverRun r = solve(in.text(), "floating" + std::to_string(nsolv));
        ASSERT_EQ(disorder(r.o), "") << describe(r.o);
        EXPECT_EQ(r.o.status, app::kSingular) << "NSOLV " << nsolv << describe(r.o);
        EXPECT_NE(r.o.err.find(why), std::string::npos) << "NSOLV " << nsolv << r.o.err;
        EXPECT_NE(r.listing.find(why), std::string::npos) << "NSOLV " << nsolv;
        EXPECT_EQ(last_line(r.status_file), "ERROR, 0.0  ,0  ") << "NSOLV " << nsolv;
    }
}

} // namespace
} // namespace robust
