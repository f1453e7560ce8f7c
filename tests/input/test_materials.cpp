// Unit constants, material records, computed and read characteristic tables,
// the derived capacity table and the material echo.
#include "input_fixture.hpp"
#include "solver/input/materials_input.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace seep {
namespace {

using testing::Captured;
using testing::Scratch;

struct MaterialRun {
    Materials mat;
    std::string u8;
};

// Reads the material records under controls c and returns the materials together with the unit-8
// echo.
MaterialRun run(const Controls& c, const std::string& text) {
    Scratch s;
    Captured u8(s, 8, "u8");
    rec::InFile in = s.input(text);
    MaterialRun r;
    read_materials(in, c, r.mat, u8.ch);
    r.u8 = u8.text();
    return r;
}

// Slot 0 of NTKR and NTPH is filler, so material 1's table sizes sit at index 1.
Controls one_material(int itable, int ntkr, int ntph) {
    Controls c;
    c.NUMMAT = 1;
    c.ITABLE = itable;
    c.NTKR = {1, ntkr};
    c.NTPH = {1, ntph};
    return c;
}

//                     K-X       K-Z       POROSITY  Ss        THR       FAN
const std::string kSoil = "     1.E-3     2.E-3       0.5     1.E-4       0.1        3.\n";
// One suction record: moisture 0.3 at suction 100 and moisture 0.5 at suction 50.
const std::string kSuction = "       0.3      100.       0.5       50.\n";

TEST(Materials, IrmayConductivityFollowsTheEffectiveSaturationPower) {
    // Here THR is 0.1, porosity 0.5 and NTKR 6. The table starts with (0, 0), then five moisture
    // contents from 0.1 to 0.5 in steps of 0.1. Kr = ((θ − 0.1) / 0.4)^3, for example 0.25^3 =
    // 0.015625 at θ = 0.2.
    MaterialRun r = run(one_material(1, 6, 2), kSoil + kSuction);
    const PairTable& kr = r.mat.KRTAB[1];
    ASSERT_EQ(kr.size(), 6u);
    const double theta[] = {0, 0.1, 0.2, 0.3, 0.4, 0.5};
    const double k[] = {0, 0, 0.015625, 0.125, 0.421875, 1};
    for (int j = 0; j < 6; ++j) {
        EXPECT_NEAR(kr.first[j], theta[j], 1e-15);
        EXPECT_NEAR(kr.second[j], k[j], 1e-15);
    }
    EXPECT_EQ(kr.second[5], 1.0);
}

TEST(Materials, HillelConductivityIsExponentialInTheSaturation) {
    std::string soil = kSoil;
    // Columns 50 to 59 are the FAN field, changed here from 3 to 4.
    soil.replace(50, 10, "        4.");
    MaterialRun r = run(one_material(2, 6, 2), soil + kSuction);
    const PairTable& kr = r.mat.KRTAB[1];
    EXPECT_EQ(r.mat.FAN[1], 4.0);
    EXPECT_EQ(kr.first[0], 0.0);
    EXPECT_EQ(kr.second[0], 0.0);
    // With FAN = 4, Kr is exp(−4(1 − Se)). That gives exp(−4) at THR and exp(−2) at θ = 0.3, where
    // Se = 0.5.
    EXPECT_EQ(kr.second[1], std::exp(-4.0));
    EXPECT_NEAR(kr.second[3], std::exp(-2.0), 1e-15);
    EXPECT_EQ(kr.second[5], 1.0);
}

TEST(Materials, SuctionIsStoredAsNegativeHeadAndCapacityIsItsSlope) {
    MaterialRun r = run(one_material(1, 3, 2), kSoil + kSuction);
    // Each suction becomes a negative head paired with its moisture content, in record order.
    EXPECT_EQ(r.mat.PHTAB[1].first, (std::vector<double>{0.3, 0.5}));
    EXPECT_EQ(r.mat.PHTAB[1].second, (std::vector<double>{-100, -50}));
    ASSERT_EQ(r.mat.CAPTAB[1].size(), 2u);
    // Capacity is the slope between neighbouring points, (0.5 − 0.3) / (100 − 50) = 0.004, placed
    // at the midpoint 0.4. The last entry is the last moisture content with capacity 0.
    EXPECT_DOUBLE_EQ(r.mat.CAPTAB[1].first[0], 0.4);
    EXPECT_DOUBLE_EQ(r.mat.CAPTAB[1].second[0], 0.004);
    EXPECT_EQ(r.mat.CAPTAB[1].first[1], 0.5);
    EXPECT_EQ(r.mat.CAPTAB[1].second[1], 0.0);
}

TEST(Materials, AirEntryPlateauGivesZeroCapacityAndRepeatsTheLastMoistureContent) {
    // Equal moisture contents at the wet end: the capacity there is 0 and
    // the derived table repeats the last moisture content.
    const std::string table = "       0.2      100.       0.5       10.       0.5        0.\n";
    // ITABLE = 0 reads the tables: one Kr pair, then three suction pairs on one record, (0.2,
    // 100), (0.5, 10) and (0.5, 0). The first slope is therefore 0.3 / 90.
    MaterialRun r = run(one_material(0, 1, 3), kSoil + "       0.1       1.0\n" + table);
    const PairTable& cap = r.mat.CAPTAB[1];
    ASSERT_EQ(cap.size(), 3u);
    EXPECT_DOUBLE_EQ(cap.second[0], 0.3 / 90);
    EXPECT_EQ(cap.first[1], 0.5);
    EXPECT_EQ(cap.second[1], 0.0);
    EXPECT_EQ(cap.first[2], 0.5);
    EXPECT_EQ(cap.second[2], 0.0);
}

TEST(Materials, UnitConstantsFollowTheFlowType) {
    // CONS2 is 1/(2π) ≈ 0.159154943 for IFLOW 1 and 3, and 1 otherwise. CONS1 is 1 in all four
    // cases.
    const std::pair<int, double> cases[] = {{0, 1.0}, {1, 0.159154943}, {2, 1.0}, {3, 0.159154943}};
    for (auto [iflow, cons2] : cases) {
        // ITABLE = −1 reads no table records, so kSoil is the whole input.
        Controls c = one_material(-1, 1, 1);
        c.IFLOW = iflow;
        MaterialRun r = run(c, kSoil);
        EXPECT_EQ(r.mat.CONS1, 1.0);
        EXPECT_EQ(r.mat.CONS2, cons2);
    }
}

const std::string kEchoHead = testing::lines({
    "",
    "",
    "",
    "  UNITS ARE CONTROLED BY THE FOLLOWING CONSTANTS -",
    "",
    "  CONS1 =   1.000E+00   CONS2 =   1.592E-01",
    "",
    "",
    "",
    "***** MATERIAL INFORMATION ******",
    "",
    " MAT. No.       K-X         K-Z          POROSITY          Ss          THR         FAN",
    "",
    "     1       1.000E-03   2.000E-03        0.500        1.000E-04     0.100        3.00",
});

TEST(Materials, EchoWithoutTablesShowsConstantsAndMaterialLines) {
    Controls c = one_material(-1, 1, 1);
    c.IFLOW = 1;
    MaterialRun r = run(c, kSoil);
    EXPECT_EQ(r.u8, kEchoHead);
    EXPECT_TRUE(r.mat.KRTAB[1].first.empty());
}

TEST(Materials, EchoOfComputedTablesShowsTheTypeLineAndPairsQuantityFirst) {
    Controls c = one_material(1, 6, 2);
    c.IFLOW = 1;
    MaterialRun r = run(c, kSoil + kSuction);
    // Pairs are printed quantity first, five to a line, so the sixth Kr pair starts a second line.
    const std::string expected =
        kEchoHead +
        testing::lines({
            "",
            "",
            " TABLE OF RELATIVE CONDUCTIVITY VERSUS MOISTURE CONTENT FOR MATERIAL  1",
            "",
            "",
            "",
            " ****** Kr Are Caluculated By Irmay Type  ****** ",
            "",
            // 0.015625 lies exactly between two 4-digit forms: the even one is shown
            "  0.000E+00  0.000E+00    0.000E+00  1.000E-01    1.562E-02  2.000E-01    "
            "1.250E-01  3.000E-01    4.219E-01  4.000E-01",
            "  1.000E+00  5.000E-01",
            "",
            "",
            " TABLE OF PRESSURE HEAD VERSUS MOISTURE CONTENT FOR MATERIAL  1",
            "",
            " -1.000E+02  3.000E-01   -5.000E+01  5.000E-01",
            "",
            "",
            " TABLE OF SPECIFIC MOISTURE CAPACITY VERSUS MOISTURE CONTENT FOR MATERIAL  1",
            "",
            "  4.000E-03  4.000E-01    0.000E+00  5.000E-01",
        });
    EXPECT_EQ(r.u8, expected);
}

TEST(Materials, ReadTablesWithNonstandardSwitchPrintTheHillelLine) {
    // ITABLE = -2 reads both tables, yet the type line is printed as for a
    // computed Hillel table.
    Controls c = one_material(-2, 1, 1);
    // The input holds one Kr pair (0.5, 1) and one suction pair (0.5, 0).
    MaterialRun r = run(c, kSoil + "       0.5        1.\n" + "       0.5        0.\n");
    EXPECT_NE(r.u8.find(" ****** Kr Are Caluculated By Hillel Type  ****** "), std::string::npos);
    EXPECT_EQ(r.mat.KRTAB[1].second, (std::vector<double>{1.0}));
    EXPECT_EQ(r.mat.CAPTAB[1].first, (std::vector<double>{0.5}));
}

} // namespace
} // namespace seep
