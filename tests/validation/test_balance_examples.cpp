// The water balance of the bundled unsaturated examples under both storage
// forms: ponded infiltration into a column followed by drainage, and
// water-table recharge. With the mass-conservative form the cumulative
// balance error of every stage stays under 0.1 % of the water that moved;
// the capacity form's figures are reported beside them.
#include "tests/validation/balance_support.hpp"

#include <cmath>
#include <filesystem>

namespace e2e::balance {
namespace {

struct Example {
    const char* folder;
    const char* data;    // input data file
    const char* listing; // its listing, the second answer
};

// The cumulative relative error at the end of each stage.
std::vector<double> stage_errors(const BalanceTable& t) {
    std::vector<double> out;
    for (std::size_t r = 0; r < t.rows(); ++r) {
        const bool last = r + 1 == t.rows() || t["stage"][r + 1] != t["stage"][r];
        if (last) out.push_back(t["cum_relative_error_percent"][r]);
    }
    return out;
}

BalanceTable run_example(const Example& ex, int form) {
    namespace fs = std::filesystem;
    const std::string dir = make_dir(std::string("example_") + ex.folder);
    const fs::path source = fs::path(SEEPLINE_SOURCE_DIR) / "examples" / ex.folder;
    for (const auto& f : fs::directory_iterator(source))
        fs::copy_file(f.path(), fs::path(dir) / f.path().filename());
    const std::string data = dir + "/" + ex.data;
    write_file(data, with_storage_form(read_file(data), form));
    const ProgramRun run = run_in(dir, SEEPLINE_SOLVER, read_file(dir + "/answers.txt"));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(read_file(dir + "/fort.110").find("NOMARL"), std::string::npos);
    const std::string csv = fs::path(ex.listing).replace_extension(".balance.csv").string();
    const BalanceTable t = read_balance(read_file(dir + "/" + csv));
    fs::remove_all(dir);
    return t;
}

TEST(ExampleBalance, ConservativeFormKeepsEveryStageWithinATenthOfAPercent) {
    const Example examples[] = {{"ponded_column", "COLUMN.DAT", "COLUMN.PRN"},
                                {"recharge", "RECHARGE.DAT", "RECHARGE.PRN"}};
    for (const Example& ex : examples) {
        SCOPED_TRACE(ex.folder);
        const std::vector<double> capacity = stage_errors(run_example(ex, 0));
        const std::vector<double> conservative = stage_errors(run_example(ex, 1));
        ASSERT_FALSE(conservative.empty());
        ASSERT_EQ(capacity.size(), conservative.size());
        for (std::size_t k = 0; k < conservative.size(); ++k) {
            const std::string stage = std::string(ex.folder) + " stage " + std::to_string(k + 1);
            validation::report(stage + ": balance error %, capacity form", 0, capacity[k]);
            validation::report(stage + ": balance error %, conservative form", 0, conservative[k]);
            EXPECT_LT(std::abs(conservative[k]), 0.1) << stage;
        }
    }
}

} // namespace
} // namespace e2e::balance
