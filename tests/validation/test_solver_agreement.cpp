// Every example runs on every solver with the heads of the band solver:
// within rounding for the sparse Cholesky factor, within the iteration
// tolerances for the conjugate-gradient solvers; and the listings differ
// only in the lines that report the solver (its choice, storage and
// convergence), not in their text elsewhere.
#include "tests/validation/validation_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace validation {
namespace {

// Control record 6 holds NSOLV in columns 61-65.
void set_nsolv(std::vector<std::string>& lines, int nsolv) {
    std::string& rec6 = lines.at(5);
    rec6.resize(std::max<std::size_t>(rec6.size(), 70), ' ');
    rec6.replace(60, 5, e2e::I(nsolv, 5));
}

ExampleRun run_on(const std::string& name, int nsolv) {
    return run_example(name, "agree_" + name + std::to_string(nsolv),
                       [nsolv](std::vector<std::string>& lines) { set_nsolv(lines, nsolv); });
}

// The listing without the lines that report the solver, with every number
// taken out: what must be the same whatever the solver.
std::vector<std::string> solver_free_text(const std::string& listing) {
    static const char* kSolverLines[] = {"STORAGE REQUIRD", " WORDS  IB=", "STORAGE OUTSIDE",
                                         "SOLVER CHOICE", "CONVERGENCE IN SOLVER"};
    std::vector<std::string> out;
    for (const std::string& l : lines_of(listing)) {
        if (std::any_of(std::begin(kSolverLines), std::end(kSolverLines),
                        [&l](const char* k) { return l.find(k) != std::string::npos; }))
            continue;
        std::string t;
        for (char c : l)
            if (std::isalpha(static_cast<unsigned char>(c)) && c != 'E' && c != 'D') t += c;
        if (!t.empty()) out.push_back(t);
    }
    return out;
}

// The examples leave PCGTOL at its default. A relative correction below it
// leaves an error of the head a few orders of magnitude larger at most on
// these meshes; the Cholesky factor differs from the band elimination in
// rounding only.
constexpr double kDefaultPcgTol = 1e-8;

double allowed_difference(int nsolv, double scale) {
    return nsolv == 2 ? 1e-10 * (1 + scale) : 1e3 * kDefaultPcgTol * (1 + scale);
}

class SolverAgreement : public ::testing::TestWithParam<const char*> {};

TEST_P(SolverAgreement, EverySolverGivesTheBandSolversHeads) {
    const std::string name = GetParam();
    const ExampleRun band = run_on(name, 0);
    ASSERT_TRUE(band.ok) << band.why;
    for (int nsolv : {1, 2, 3}) {
        const ExampleRun other = run_on(name, nsolv);
        ASSERT_TRUE(other.ok) << "NSOLV " << nsolv << ": " << other.why;
        ASSERT_EQ(other.steps.size(), band.steps.size()) << "NSOLV " << nsolv;
        double worst = 0.0, scale = 0.0;
        for (std::size_t k = 0; k < band.steps.size(); ++k) {
            const auto& a = band.steps[k];
            const auto& b = other.steps[k];
            ASSERT_EQ(a.ISTEP, b.ISTEP) << "NSOLV " << nsolv << " record " << k;
            ASSERT_EQ(a.TIME, b.TIME) << "NSOLV " << nsolv << " record " << k;
            for (std::size_t i = 1; i < a.P.size(); ++i) {
                worst = std::max(worst, std::abs(a.P[i] - b.P[i]));
                scale = std::max(scale, std::abs(a.P[i]));
            }
        }
        report(name + ": max |head - band head|", nsolv, worst);
        EXPECT_LE(worst, allowed_difference(nsolv, scale)) << name << " NSOLV " << nsolv;
        EXPECT_EQ(solver_free_text(other.listing), solver_free_text(band.listing))
            << name << " NSOLV " << nsolv;
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, SolverAgreement,
                         ::testing::Values("earth_dam", "ponded_column", "pumping_well",
                                           "recharge"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
} // namespace validation
