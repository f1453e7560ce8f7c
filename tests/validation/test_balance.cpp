// The water-balance file: its terms on a model where each is known in closed
// form, its cumulative columns against the listing, and where it is written.
#include "tests/validation/balance_support.hpp"

#include <cmath>

namespace e2e::balance {
namespace {

const char* const kOtherKinds[] = {"surface", "seepage", "well"};

struct ColumnCase {
    const char* name;
    int IFLOW;
    int ITHETA;
};

// A saturated confined column 10 high and 1 wide (x from 1 to 2) with
// specific storage: its base held at pressure head 15, its two top corners
// each receiving a constant inflow q, at rest at the start. The storage is
// linear, so every step stores exactly what entered less what left.
Input confined_column(const ColumnCase& c, double q) {
    const Grid g = uniform_grid(2, 1.0, 11, 10.0, 1.0);
    Input in = grid_model(g);
    in.IFLOW = c.IFLOW;
    in.ITHETA = c.ITHETA;
    in.KSTAGE = -1;
    in.materials = material(0.5, 0.5, 0.3, 1e-3);
    in.DT = 0.5;
    in.DTMAX = 4;
    in.DMUL = 1.5;
    in.TMAX = 30;
    in.nodes = grid_nodes(g, [&](int, int j) -> NodeValues {
        return {j == 0 ? 1 : 0, 15.0 - g.y[j], j == g.ny - 1 ? q : 0.0};
    });
    return in;
}

TEST(WaterBalance, ConfinedColumnStoresWhatEntersLessWhatLeaves) {
    const ColumnCase cases[] = {{"plane, fully implicit", 2, 1},
                                {"plane, Crank-Nicolson", 2, 0},
                                {"axisymmetric, Crank-Nicolson", 1, 0}};
    const double q = 0.05;
    for (const ColumnCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Solved s = solve(confined_column(c, q), "balance_confined");
        ASSERT_EQ(s.run.status, 0) << s.run.err;
        const BalanceTable t = read_balance(s.file("OUT.balance.csv"));
        ASSERT_GT(t.rows(), 5u);
        double time = 0.0;
        for (std::size_t r = 0; r < t.rows(); ++r) {
            SCOPED_TRACE("row " + std::to_string(r));
            const double dt = t["dt"][r], in = t["inflow"][r], out = t["outflow"][r];
            time += dt;
            EXPECT_NEAR(t["time"][r], time, 1e-12 * time);
            EXPECT_NEAR(t["flux_in"][r], 2 * q * dt, 1e-12 * in);
            EXPECT_NEAR(in, t["flux_in"][r] + t["head_in"][r], 1e-12 * in);
            EXPECT_NEAR(out, t["head_out"][r] + t["flux_out"][r], 1e-12 * in);
            EXPECT_NEAR(t["storage_change"][r], in - out, 1e-9 * in);
            EXPECT_NEAR(t["balance_error"][r], in - out - t["storage_change"][r], 1e-12 * in);
            EXPECT_NEAR(t["cum_flux_in"][r], 2 * q * time, 1e-9 * q * time);
            EXPECT_LT(std::abs(t["cum_relative_error_percent"][r]), 1e-7);
            for (const char* k : kOtherKinds) {
                EXPECT_EQ(t[std::string(k) + "_in"][r], 0.0) << k;
                EXPECT_EQ(t[std::string(k) + "_out"][r], 0.0) << k;
            }
        }
        // The base drains part of the inflow, the rest is stored.
        EXPECT_GT(t["cum_head_out"].back(), 0.0);
        EXPECT_GT(t["cum_storage_change"].back(), 0.0);
        EXPECT_NEAR(t["time"].back(), 30.0, 1e-9);
    }
}

TEST(WaterBalance, CumulativeColumnsFollowTheListingsCumulativeInflow) {
    const Solved s = solve(rain_column(0.01, 2.0), "balance_listing");
    ASSERT_EQ(s.run.status, 0) << s.run.err;
    EXPECT_NE(s.status().find("NOMARL"), std::string::npos);
    const BalanceTable t = read_balance(s.file("OUT.balance.csv"));
    const std::vector<double> listed = validation::cumulative_inflows(s.listing());
    ASSERT_EQ(t.rows(), listed.size());
    ASSERT_GT(t.rows(), 10u);
    for (std::size_t r = 0; r < t.rows(); ++r) {
        const double net = t["cum_inflow"][r] - t["cum_outflow"][r];
        // the listing shows six significant digits
        EXPECT_NEAR(net, listed[r], 6e-6 * std::abs(listed[r]) + 1e-15) << "row " << r;
        EXPECT_EQ(t["step"][r], static_cast<double>(r + 1));
    }
    // The rain enters through the surface nodes only; the water table takes
    // what passes it.
    EXPECT_NEAR(t["cum_surface_in"].back(), 0.01 * 0.5 * 2.0, 1e-9);
    EXPECT_EQ(t["cum_flux_in"].back(), 0.0);
    EXPECT_EQ(t["cum_surface_out"].back(), 0.0);
}

TEST(WaterBalance, HeaderNamesEveryTermForTheStepAndTheStage) {
    const Solved s = solve(rain_column(0.01, 0.1), "balance_header");
    ASSERT_EQ(s.run.status, 0) << s.run.err;
    const BalanceTable t = read_balance(s.file("OUT.balance.csv"));
    std::string expected = "stage,step,time,dt";
    for (const std::string prefix : {"", "cum_"}) {
        for (const char* k : {"head", "flux", "surface", "seepage", "well"})
            expected += "," + prefix + k + "_in," + prefix + k + "_out";
        for (const char* v :
             {"inflow", "outflow", "storage_change", "balance_error", "relative_error_percent"})
            expected += "," + prefix + v;
    }
    std::string header;
    for (const auto& n : t.names) header += (header.empty() ? "" : ",") + n;
    EXPECT_EQ(header, expected);
}

// A steady step writes its rates (volume per time) in a row of its own,
// step 0 and dt 0: the column's inflow 2q leaves through its base. Alone, it
// begins a stage; after nonsteady steps it ends theirs.
TEST(WaterBalance, SteadyStepsWriteTheirRates) {
    const struct {
        const char* what;
        int KSTAGE;
    } cases[] = {{"steady only", 1}, {"nonsteady, then the final steady state", -2}};
    const double q = 0.05;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Input in = confined_column({"steady", 2, 1}, q);
        in.KSTAGE = c.KSTAGE;
        in.TMAX = 3;
        const Solved s = solve(in, "balance_steady");
        ASSERT_EQ(s.run.status, 0) << s.run.err;
        const BalanceTable t = read_balance(s.file("OUT.balance.csv"));
        ASSERT_GE(t.rows(), 1u);
        const std::size_t r = t.rows() - 1;
        EXPECT_EQ(t["stage"][r], 1.0);
        EXPECT_EQ(t["step"][r], 0.0);
        EXPECT_EQ(t["time"][r], 0.0);
        EXPECT_EQ(t["dt"][r], 0.0);
        EXPECT_NEAR(t["flux_in"][r], 2 * q, 1e-12);
        EXPECT_NEAR(t["head_out"][r], 2 * q, 1e-9);
        EXPECT_EQ(t["storage_change"][r], 0.0);
        EXPECT_NEAR(t["balance_error"][r], 0.0, 1e-9);
        for (const char* k : {"flux_in", "head_out", "inflow", "relative_error_percent"})
            EXPECT_EQ(t[std::string("cum_") + k][r], t[k][r]) << k;
        for (std::size_t k = 0; k < r; ++k) {
            EXPECT_EQ(t["stage"][k], 1.0);
            EXPECT_GT(t["dt"][k], 0.0);
        }
        EXPECT_EQ(t.rows() > 1u, c.KSTAGE == -2) << "nonsteady rows before the steady one";
    }
}

// A new stage starts the cumulative columns again, as the listing's
// cumulative inflow does; the stage column counts the stages.
TEST(WaterBalance, ContinuationStageStartsItsSumsAgain) {
    Input in = confined_column({"two stages", 2, 1}, 0.05);
    in.TMAX = 3;
    // One continuation record changing nothing, a new time control.
    in.stages = I(1, 5) + "\n" + I(0, 10) + I(0, 10) + I(0, 10) + I(0, 10) + "\n" + F(0.5, 10) +
                F(4, 10) + F(1.5, 10) + F(2, 10) + F(0.001, 10) + "\n\n";
    const Solved s = solve(in, "balance_stages");
    ASSERT_EQ(s.run.status, 0) << s.run.err << s.run.out;
    const BalanceTable t = read_balance(s.file("OUT.balance.csv"));
    const std::vector<double> listed = validation::cumulative_inflows(s.listing());
    ASSERT_EQ(t.rows(), listed.size());
    bool second = false;
    for (std::size_t r = 0; r < t.rows(); ++r) {
        const double net = t["cum_inflow"][r] - t["cum_outflow"][r];
        EXPECT_NEAR(net, listed[r], 6e-6 * std::abs(listed[r]) + 1e-15) << "row " << r;
        if (t["stage"][r] == 2.0) {
            if (!second) {
                EXPECT_EQ(t["cum_flux_in"][r], t["flux_in"][r]);
            }
            second = true;
        } else {
            EXPECT_EQ(t["stage"][r], 1.0);
        }
    }
    EXPECT_TRUE(second);
}

} // namespace
} // namespace e2e::balance
