// The earth-dam and recharge examples rebuilt from their .geo and .toml give
// the discharge of the bundled input files within 1 %.
#include "tests/builder/builder_support.hpp"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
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

} // namespace
