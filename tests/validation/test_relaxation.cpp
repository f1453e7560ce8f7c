// The relaxation weight OMEGA of a steady step changes how the iteration
// gets to the answer, not the answer: the bundled dam, with its seepage
// face, converges with every weight to the heads of the plain iteration
// within TOL.
#include "tests/validation/validation_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace validation {
namespace {

// Control record 3 holds OMEGA in columns 16-25.
void set_omega(std::vector<std::string>& lines, double omega) {
    std::string& rec3 = lines.at(2);
    rec3.resize(std::max<std::size_t>(rec3.size(), 25), ' ');
    rec3.replace(15, 10, e2e::F(omega, 10));
}

long passes(const std::string& listing) {
    long n = 0;
    for (const std::string& l : lines_of(listing))
        if (l.find("MAXIMUM CHANGE IN PRESSURE HEAD DURING ITERATION") != std::string::npos) ++n;
    return n;
}

class Relaxation : public ::testing::TestWithParam<double> {};

TEST_P(Relaxation, TheDamConvergesToThePlainIterationsHeads) {
    const double omega = GetParam();
    constexpr double kTol = 1e-4; // the example's TOL
    const ExampleRun plain =
        run_example("earth_dam", "relax_plain", [](auto& lines) { set_omega(lines, 0.0); });
    ASSERT_TRUE(plain.ok) << plain.why;
    const ExampleRun relaxed = run_example("earth_dam", "relax_" + std::to_string(omega),
                                           [omega](auto& lines) { set_omega(lines, omega); });
    ASSERT_TRUE(relaxed.ok) << "OMEGA " << omega << ": " << relaxed.why;
    ASSERT_FALSE(plain.steps.empty());
    ASSERT_EQ(relaxed.steps.size(), plain.steps.size());
    const auto& a = plain.steps.back();
    const auto& b = relaxed.steps.back();
    double worst = 0.0;
    for (std::size_t i = 1; i < a.P.size(); ++i) worst = std::max(worst, std::abs(a.P[i] - b.P[i]));
    report("earth_dam OMEGA " + std::to_string(omega) + ": max |head - plain head|", 0, worst);
    report("earth_dam OMEGA " + std::to_string(omega) + ": passes (plain " +
               std::to_string(passes(plain.listing)) + ")",
           0, static_cast<double>(passes(relaxed.listing)));
    EXPECT_LE(worst, kTol) << "OMEGA " << omega;
    EXPECT_EQ(b.KODE, a.KODE) << "OMEGA " << omega << ": another seepage face";
    // The echo of the weight is the same line it always was.
    EXPECT_NE(relaxed.listing.find(" OMEGA [P1*OMEGA+P*(1.0-OMEGA)] = "), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Weights, Relaxation, ::testing::Values(0.1, 0.3, 0.5),
                         [](const auto& info) {
                             return "omega" + std::to_string(static_cast<int>(info.param * 10));
                         });

} // namespace
} // namespace validation
