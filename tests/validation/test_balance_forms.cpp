// The two storage forms: the capacity form of the listing and the
// mass-conservative (modified Picard) form chosen in columns 31-35 of control
// record 5. Same outputs, same switching; the conservative form makes the
// water balance close.
#include "tests/validation/balance_support.hpp"

#include <cmath>

namespace e2e::balance {
namespace {

double final_relative_error(const Solved& s) {
    const BalanceTable t = read_balance(s.file("OUT.balance.csv"));
    return t.rows() ? t["cum_relative_error_percent"].back() : 1e300;
}

TEST(StorageForms, RainOnAnUnsaturatedColumnBalancesWithTheConservativeForm) {
    const Input in = rain_column(0.02, 3.0);
    const Solved capacity = solve_form(in, 0, "forms_capacity");
    const Solved conservative = solve_form(in, 1, "forms_conservative");
    for (const Solved* s : {&capacity, &conservative}) {
        ASSERT_EQ(s->run.status, 0) << s->run.err;
        EXPECT_NE(s->status().find("NOMARL"), std::string::npos);
        ASSERT_EQ(s->steps.size(), 2u); // the first step and the one at the end time
        EXPECT_EQ(s->steps.back().TIME, 3.0);
    }
    const double cap = final_relative_error(capacity);
    const double con = final_relative_error(conservative);
    validation::report("rain column: cumulative balance error %, capacity form", 0, cap);
    validation::report("rain column: cumulative balance error %, conservative form", 0, con);
    EXPECT_LT(std::abs(con), 0.1);
    EXPECT_LT(std::abs(con), std::abs(cap));
    // Both carry the same rain in; the heads they reach differ little.
    const BalanceTable a = read_balance(capacity.file("OUT.balance.csv"));
    const BalanceTable b = read_balance(conservative.file("OUT.balance.csv"));
    EXPECT_NEAR(a["cum_surface_in"].back(), b["cum_surface_in"].back(), 1e-12);
    const auto& pa = capacity.steps.back().P;
    const auto& pb = conservative.steps.back().P;
    for (std::size_t n = 1; n < pa.size(); ++n) EXPECT_NEAR(pa[n], pb[n], 0.05) << "node " << n;
}

// A linear run is solved once per step from the heads at its start, where
// both forms coincide: every file is the same, the listing's echo included.
TEST(StorageForms, ConfinedRunIsTheSameUnderBothForms) {
    const Grid g = uniform_grid(2, 1.0, 6, 5.0);
    Input in = grid_model(g);
    in.IFLOW = 2;
    in.KSTAGE = -1;
    in.materials = material(1, 1, 0.3, 1e-3);
    in.DT = 0.5;
    in.DTMAX = 2;
    in.DMUL = 2;
    in.TMAX = 8;
    in.NT = 2;
    in.TPRINT = {4, 8};
    in.nodes = grid_nodes(g, [&](int, int j) -> NodeValues {
        return {j == 0 ? 1 : 0, 10.0 - g.y[j], j == g.ny - 1 ? 0.1 : 0.0};
    });
    const Solved a = solve_form(in, 0, "forms_linear0");
    const Solved b = solve_form(in, 1, "forms_linear1");
    ASSERT_EQ(a.run.status, 0) << a.run.err;
    ASSERT_EQ(b.run.status, 0) << b.run.err;
    for (const char* f : {"OUT.PRN", "fort.110", "fort.56", "RESULT.BIN", "OUT.balance.csv"})
        EXPECT_EQ(a.file(f), b.file(f)) << f;
    EXPECT_EQ(a.run.out, b.run.out);
}

TEST(StorageForms, AStorageFormOtherThan0Or1IsRefusedAtItsColumns) {
    const Input in = rain_column(0.02, 1.0);
    const Solved s = solve_form(in, 2, "forms_refused");
    EXPECT_EQ(s.run.status, 2);
    EXPECT_NE(s.run.err.find("line 5"), std::string::npos) << s.run.err;
    EXPECT_NE(s.run.err.find("31-35"), std::string::npos) << s.run.err;
    EXPECT_NE(s.run.err.find("storage form"), std::string::npos) << s.run.err;
    EXPECT_FALSE(file_exists(s.dir + "/OUT.balance.csv"));
}

} // namespace
} // namespace e2e::balance
