// The soil tables written for closed-form soils, looked up with the solver's
// own interpolation, stay within the stated tolerances of the closed forms.
#include "builder/soil_curves.hpp"
#include "builder/soil_tables.hpp"
#include "solver/physics/unsaturated.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using build::Soil;
using build::SoilModel;

Soil soil(SoilModel model) {
    Soil s;
    s.model = model;
    s.theta_r = 0.05;
    s.theta_s = 0.40;
    s.max_suction = 50;
    switch (model) {
    case SoilModel::VanGenuchten:
        s.alpha = 1.5, s.n = 2.0;
        break;
    case SoilModel::BrooksCorey:
        s.air_entry = 0.3, s.lambda = 0.5;
        break;
    case SoilModel::Haverkamp:
        s.alpha = 1.6e6, s.beta = 3.96, s.a = 1.2e6, s.gamma = 4.74;
        break;
    default:
        break;
    }
    // Set after the switch, so Haverkamp's suction limit of 200 overrides the shared 50.
    if (model == SoilModel::Haverkamp) s.max_suction = 200; // cm-scale parameters
    return s;
}

// Parallel columns: theta with psi for retention, and kr_theta with kr for conductivity.
struct Columns {
    std::vector<double> theta, psi, kr_theta, kr;
};

// The tables as the solver stores them: pressure heads negative and increasing.
Columns columns(const build::SoilTables& t) {
    Columns c;
    for (const auto& [theta, suction] : t.retention) {
        c.theta.push_back(theta);
        // Retention rows rise in theta while suction falls. Negating the suction turns them into
        // increasing pressure heads, the order the loop below checks and the order seep::interp is
        // given.
        c.psi.push_back(-suction);
    }
    for (const auto& [theta, kr] : t.conductivity) {
        c.kr_theta.push_back(theta);
        c.kr.push_back(kr);
    }
    return c;
}

// Checks the table's shape: at least two rows, no more than kMaxTableRows, strictly rising theta
// and psi, and an end at psi 0 with theta_s. It then compares interpolated lookups against the
// closed forms and holds the worst errors to the tolerances the table reports.
void expect_within_tolerances(const Soil& s, const build::SoilTables& t, const char* name) {
    const Columns c = columns(t);
    ASSERT_GE(c.theta.size(), 2u);
    EXPECT_LE(c.theta.size(), static_cast<std::size_t>(build::kMaxTableRows));
    EXPECT_LE(c.kr.size(), static_cast<std::size_t>(build::kMaxTableRows));
    for (std::size_t i = 1; i < c.theta.size(); ++i) {
        EXPECT_GT(c.theta[i], c.theta[i - 1]) << name;
        EXPECT_GT(c.psi[i], c.psi[i - 1]) << name;
    }
    EXPECT_EQ(c.psi.back(), 0.0);
    EXPECT_EQ(c.theta.back(), s.theta_s);
    double worst_theta = 0, worst_kr = 0;
    // With i running from 0 to 100000 inclusive, each step tests two suctions and one moisture
    // content: 200002 retention lookups and 100001 conductivity lookups in all.
    const int samples = 100000;
    for (int i = 0; i <= samples; ++i) {
        // Evenly in suction and, to reach the steep wet end, evenly in its logarithm.
        for (double suction :
             {s.max_suction * i / samples, s.max_suction * std::pow(1e-6, double(i) / samples)}) {
            // Looked up at -suction because the psi column holds negative pressure heads.
            const double theta = seep::interp(c.psi, c.theta, -suction);
            worst_theta =
                std::max(worst_theta, std::abs(theta - build::moisture_content(s, suction)));
        }
        const double th = s.theta_r + (s.theta_s - s.theta_r) * i / samples;
        const double kr = seep::interp(c.kr_theta, c.kr, th);
        worst_kr = std::max(worst_kr, std::abs(kr - build::relative_conductivity(s, th)));
    }
    // Judged against the table's tolerances, not the soil's, so a table widened by the row cap is
    // held to its widened value.
    EXPECT_LE(worst_theta, t.theta_tolerance) << name;
    EXPECT_LE(worst_kr, t.kr_tolerance) << name;
}

TEST(SoilTables, EveryClosedFormStaysWithinItsTolerancesUnderTheSolversLookup) {
    for (auto [model, name] : {std::pair{SoilModel::VanGenuchten, "van Genuchten"},
                               std::pair{SoilModel::BrooksCorey, "Brooks-Corey"},
                               std::pair{SoilModel::Haverkamp, "Haverkamp"}}) {
        const Soil s = soil(model);
        const build::SoilTables t = build::soil_tables(s);
        // Equal to the soil's own tolerances, so the defaults were met within the row cap.
        EXPECT_EQ(t.theta_tolerance, s.theta_tolerance) << name << ": met without widening";
        EXPECT_EQ(t.kr_tolerance, s.kr_tolerance) << name;
        expect_within_tolerances(s, t, name);
    }
}

// At 1e-4 the retention table must grow past the default row count. At 1e-8 it would need more
// than kMaxTableRows, so the builder reports wider tolerances, and the samples must still meet
// those.
TEST(SoilTables, ATighterToleranceTakesMoreRowsAndTheCapWidensIt) {
    Soil s = soil(SoilModel::VanGenuchten);
    const std::size_t rows = build::soil_tables(s).retention.size();
    s.theta_tolerance = 1e-4;
    s.kr_tolerance = 1e-4;
    const build::SoilTables finer = build::soil_tables(s);
    EXPECT_GT(finer.retention.size(), rows);
    expect_within_tolerances(s, finer, "1e-4");
    s.theta_tolerance = 1e-8;
    s.kr_tolerance = 1e-8;
    const build::SoilTables capped = build::soil_tables(s);
    EXPECT_GT(capped.theta_tolerance, 1e-8);
    EXPECT_GT(capped.kr_tolerance, 1e-8);
    expect_within_tolerances(s, capped, "capped");
}

TEST(SoilCurves, ClosedFormsAtTheirKnownPoints) {
    Soil vg = soil(SoilModel::VanGenuchten);
    // At alpha * s = 1, Se = 2^-m.
    const double m = 1 - 1 / vg.n;
    EXPECT_NEAR(build::moisture_content(vg, 1 / vg.alpha), 0.05 + 0.35 * std::pow(2.0, -m), 1e-15);
    EXPECT_EQ(build::relative_conductivity(vg, vg.theta_s), 1.0);
    EXPECT_EQ(build::relative_conductivity(vg, vg.theta_r), 0.0);
    Soil bc = soil(SoilModel::BrooksCorey);
    EXPECT_EQ(build::moisture_content(bc, 0.2), bc.theta_s); // below the air entry
    // Air entry 0.3: at suction 1.2, Se = (0.3/1.2)^0.5 = 0.5. At Se 0.5 the conductivity is
    // 0.5^((2 + 3 x 0.5)/0.5) = 0.5^7.
    EXPECT_NEAR(build::moisture_content(bc, 1.2), 0.05 + 0.35 * std::pow(0.25, 0.5), 1e-15);
    EXPECT_NEAR(build::relative_conductivity(bc, 0.05 + 0.35 * 0.5), std::pow(0.5, 7.0), 1e-15);
    Soil hv = soil(SoilModel::Haverkamp);
    // A round trip: theta comes from suction 40, and the conductivity at that theta must equal
    // a/(a + 40^gamma). The bound is looser, 1e-9, because the value passes through theta.
    const double s = 40;
    const double theta = build::moisture_content(hv, s);
    EXPECT_NEAR(build::relative_conductivity(hv, theta), hv.a / (hv.a + std::pow(s, hv.gamma)),
                1e-9);
}

} // namespace
