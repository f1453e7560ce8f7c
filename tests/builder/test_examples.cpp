// The earth-dam and recharge examples rebuilt from their .geo and .toml give
// the discharge of the bundled input files within 1 %; the Vauclin example,
// built only from its .geo and .toml, keeps its water and raises a mound.
#include "tests/builder/builder_support.hpp"
#include "tests/support/csv_file.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace {

struct Totals {
    double inflow = 0, outflow = 0;
};

// The last boundary-flux totals of a listing.
Totals last_totals(const std::string& listing) {
    Totals t;
    std::istringstream in(listing);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first;
        if (words >> first && first == "TOTAL") words >> t.inflow >> t.outflow;
    }
    return t;
}

Totals run_example(const std::string& example, const std::string& input, bool build) {
    namespace fs = std::filesystem;
    const std::string dir = e2e::make_dir("builder_example");
    for (const auto& f :
         fs::directory_iterator(std::string(SEEPLINE_SOURCE_DIR "/examples/") + example))
        fs::copy_file(f.path(), dir + "/" + f.path().filename().string());
    std::string name = input;
    if (build) {
        name = "BUILT.DAT";
        const e2e::ProgramRun b = buildtest::build_in(dir, input + " -o " + name);
        EXPECT_EQ(b.status, 0) << b.err;
    }
    const e2e::ProgramRun run = e2e::run_in(dir, SEEPLINE_SOLVER, name + "\nOUT.PRN\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(e2e::read_file(dir + "/fort.110").find("NOMARL"), std::string::npos) << example;
    return last_totals(e2e::read_file(dir + "/OUT.PRN"));
}

TEST(Examples, RebuiltFromGeoAndTomlTheyGiveTheBundledDischargeWithinOnePercent) {
    for (const auto& [example, bundled, model] :
         {std::tuple{"earth_dam", "DAM.DAT", "dam.toml"},
          std::tuple{"recharge", "RECHARGE.DAT", "recharge.toml"}}) {
        const Totals reference = run_example(example, bundled, false);
        const Totals built = run_example(example, model, true);
        ASSERT_GT(reference.inflow, 0) << example;
        EXPECT_NEAR(built.inflow, reference.inflow, 0.01 * reference.inflow) << example;
        EXPECT_NEAR(built.outflow, reference.outflow, 0.01 * std::abs(reference.outflow))
            << example;
    }
}

// Rain of 0.148 m/h on 0.5 m for 8 h is 0.592 m3/m, all of it let in by a
// flux boundary; what the reservoir does not take is stored, and the water
// table rises highest under the rain and falls towards the reservoir.
TEST(Examples, TheVauclinBoxKeepsItsRainAndRaisesAMoundUnderIt) {
    namespace fs = std::filesystem;
    const std::string dir = e2e::make_dir("builder_vauclin");
    for (const auto& f : fs::directory_iterator(SEEPLINE_SOURCE_DIR "/examples/vauclin"))
        fs::copy_file(f.path(), dir + "/" + f.path().filename().string());
    const e2e::ProgramRun b = buildtest::build_in(dir, "vauclin.toml -o VAUCLIN.DAT");
    ASSERT_EQ(b.status, 0) << b.err;
    const e2e::ProgramRun run = buildtest::run_command(dir, SEEPLINE_SOLVER, "VAUCLIN.DAT --quiet");
    ASSERT_EQ(run.status, 0) << run.err;
    const e2e::Csv balance_file =
        e2e::read_csv(e2e::read_file(dir + "/VAUCLIN.balance.csv"), false);
    const e2e::Csv observed =
        e2e::read_csv(e2e::read_file(dir + "/VAUCLIN.observations.csv"), true);
    ASSERT_FALSE(balance_file.rows.empty());
    ASSERT_FALSE(observed.rows.empty());
    const auto& balance = balance_file.rows.back();
    EXPECT_NEAR(balance.at("cum_rain.in"), 0.592, 1e-9);
    EXPECT_NEAR(balance.at("cum_reservoir.out") + balance.at("cum_storage_change"), 0.592, 1e-4);
    EXPECT_GT(balance.at("cum_reservoir.out"), 0.1);
    const auto& wt = observed.rows.back();
    EXPECT_EQ(wt.at("time"), 8.0);
    const char* along[] = {"wt_0", "wt_050", "wt_100", "wt_150", "wt_200", "wt_250"};
    for (int k = 1; k < 6; ++k) EXPECT_GT(wt.at(along[k - 1]), wt.at(along[k])) << along[k];
    EXPECT_GT(wt.at("wt_250"), 0.65);
    EXPECT_LT(wt.at("wt_0"), 2.0);
}

} // namespace
