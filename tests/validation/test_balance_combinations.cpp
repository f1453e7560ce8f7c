// The balance counts the storage that the analysis solved each step with, in
// every combination of flow regime (confined and solved once per step, or
// unconfined and iterated), soil description (characteristic tables, or none)
// and storage form (capacity, or mass-conservative). One small model, a
// column rained on from a water table at rest, runs under each; where the
// analysis follows a storage that it solves for, the balance closes within
// the iteration's tolerance. The capacity form of an iterated run with tables
// approximates the tables' stored water, and its error column shows the
// water that form loses.
#include "tests/validation/balance_support.hpp"

#include <cmath>
#include <filesystem>

namespace e2e::balance {
namespace {

struct Combination {
    const char* name;
    int ICONF;            // 1 confined (one solve per step), 0 unconfined (iterated)
    bool table;           // characteristic tables, or none (ITABLE = -1)
    int form;             // storage form: 0 capacity, 1 conservative
    double most_percent;  // largest cumulative balance error allowed, in percent
    double least_percent; // smallest it must show (the capacity form's own loss)
};

Input column(const Combination& c) {
    Input in = rain_column(0.02, 1.0);
    in.ICONF = c.ICONF;
    if (!c.table) {
        in.ITABLE = -1;
        in.NTKR.clear();
        in.NTPH.clear();
        in.materials = material(0.04, 0.04, 0.41, 1e-3, 0.065);
    }
    return in;
}

TEST(BalanceCombinations, EachClosesOnTheStorageItsAnalysisUsed) {
    const Combination cases[] = {
        {"confined, tables, capacity", 1, true, 0, 1e-6, 0},
        {"confined, tables, conservative", 1, true, 1, 1e-6, 0},
        {"confined, no tables, capacity", 1, false, 0, 1e-6, 0},
        {"confined, no tables, conservative", 1, false, 1, 1e-6, 0},
        {"unconfined, tables, capacity", 0, true, 0, 100, 0.1},
        {"unconfined, tables, conservative", 0, true, 1, 0.1, 0},
        {"unconfined, no tables, capacity", 0, false, 0, 1e-6, 0},
        {"unconfined, no tables, conservative", 0, false, 1, 0.1, 0},
    };
    for (const Combination& c : cases) {
        SCOPED_TRACE(c.name);
        const Solved s = solve_form(column(c), c.form, "combination");
        ASSERT_EQ(s.run.status, 0) << s.run.err;
        const BalanceTable t = read_balance(s.file("OUT.balance.csv"));
        ASSERT_GT(t.rows(), 5u);
        const double error = t["cum_relative_error_percent"].back();
        validation::report(std::string("balance error %, ") + c.name, 0, error);
        EXPECT_LE(std::abs(error), c.most_percent);
        EXPECT_GE(std::abs(error), c.least_percent);
        // Rain went in and was stored, whatever the combination.
        EXPECT_NEAR(t["cum_surface_in"].back(), 0.02 * 0.5 * 1.0, 1e-9);
        EXPECT_GT(t["cum_storage_change"].back(), 0.0);
        std::filesystem::remove_all(s.dir);
    }
}

} // namespace
} // namespace e2e::balance
