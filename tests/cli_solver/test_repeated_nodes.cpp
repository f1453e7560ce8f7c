// A node named more than once in a flux or seepage-face observation, in its
// node list or in its node set, is one node: its discharge counts once, as
// in the budgets of the balance file.
#include "tests/support/command_run.hpp"
#include "tests/support/csv_file.hpp"
#include "tests/support/input_builder.hpp"

#include <gtest/gtest.h>

namespace e2e {
namespace {

// The unit square with heads 1 at nodes 1 and 4 and 0 at nodes 2 and 3:
// water enters at 1 and 4 and leaves at 2 and 3.
const char* const kObservations = R"([node_sets]
left = [1, 4]
left_again = [4, 1, 1, 4, 4]
[budgets]
groups = ["left_again"]
[observations.once]
kind = "flux"
nodes = [1, 2]
[observations.thrice]
kind = "flux"
nodes = [1, 1, 2, 1, 2]
[observations.set]
kind = "flux"
group = "left"
[observations.set_again]
kind = "flux"
group = "left_again"
)";

TEST(RepeatedNodes, CountOnceInFluxObservationsAsInTheBudgets) {
    const std::string dir = make_dir("repeated");
    Input in = square_model(0.01); // one nonsteady step, which the balance file lists
    in.KSTAGE = -1;
    in.NT = 1;
    in.TPRINT = {1.0};
    write_file(dir + "/IN.DAT", in.text());
    write_file(dir + "/WORK.LST", work_list());
    write_file(dir + "/IN.observe.toml", kObservations);
    const ProgramRun r = run_args(dir, SEEPLINE_SOLVER, "IN.DAT --quiet");
    ASSERT_EQ(r.status, 0) << r.err;
    const Csv obs = read_csv(read_file(dir + "/IN.observations.csv"), true);
    const Csv balance = read_csv(read_file(dir + "/IN.balance.csv"), false);
    ASSERT_EQ(obs.rows.size(), 1u);
    ASSERT_EQ(balance.rows.size(), 1u);
    const auto& row = obs.rows[0];
    ASSERT_GT(row.at("once.in"), 0.0);
    ASSERT_GT(row.at("once.out"), 0.0);
    for (const char* end : {".in", ".out", ".net"}) {
        EXPECT_EQ(row.at(std::string("thrice") + end), row.at(std::string("once") + end)) << end;
        EXPECT_EQ(row.at(std::string("set_again") + end), row.at(std::string("set") + end)) << end;
    }
    // The budget of the set with repeats is the observation of the set.
    EXPECT_NEAR(balance.rows[0].at("left_again.in"), row.at("set.in"), 1e-12);
}

} // namespace
} // namespace e2e
