#include "linalg_helpers.hpp"
#include "solver/linalg/band_store.hpp"
#include "solver/linalg/compressed_rows.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

using seep::EquationStore;

namespace {

// A symmetric matrix whose entries tell their corner pair apart: E[a][b] = 10(a+1) + (b+1)
// above the diagonal and mirrored below.
void pair_matrix(double E[4][4]) {
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b)
            E[a][b] = a <= b ? 10.0 * (a + 1) + (b + 1) : 10.0 * (b + 1) + (a + 1);
}

} // namespace

TEST(BandStore, OneQuadrilateralFillsTheUpperTriangleRowByRow) {
    EquationStore s;
    seep::setup_band(s, 4, 4);
    ASSERT_EQ(s.NWK, 16);
    double E[4][4];
    pair_matrix(E);
    seep::add_element(s, {1, 2, 3, 4}, E, 4);
    const std::vector<double> expect{0,  11, 12, 13, 14, // row 1
                                     22, 23, 24, 0,      // row 2
                                     33, 34, 0,  0,      // row 3
                                     44, 0,  0,  0};     // row 4
    EXPECT_EQ(s.AMAT, expect);
}

TEST(BandStore, TriangleInDescendingOrderGivesTheSameStore) {
    // Corners (1,2,3,3) with a matrix M, and the same triangle as (3,2,1,1)
    // with M's corners permuted accordingly: each pair lands in the row of its smaller node.
    const double M[3][3] = {{4, -1, -2}, {-1, 5, -3}, {-2, -3, 6}};
    double up[4][4] = {}, down[4][4] = {};
    const int perm[3] = {2, 1, 0}; // corner a of (3,2,1) is corner perm[a] of (1,2,3)
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) {
            up[a][b] = M[a][b];
            down[a][b] = M[perm[a]][perm[b]];
        }
    EquationStore s1, s2;
    seep::setup_band(s1, 3, 3);
    seep::setup_band(s2, 3, 3);
    seep::add_element(s1, {1, 2, 3, 3}, up, 3);
    seep::add_element(s2, {3, 2, 1, 1}, down, 3);
    EXPECT_EQ(s1.AMAT, s2.AMAT);
    EXPECT_EQ(s1.AMAT[seep::band_word(s1, 1, 2)], -2.0);
    EXPECT_EQ(s1.AMAT[seep::band_word(s1, 3, 0)], 6.0);
}

TEST(BandStore, ZeroSystemClearsEveryWord) {
    EquationStore s;
    seep::setup_band(s, 3, 2);
    double E[4][4];
    pair_matrix(E);
    seep::add_element(s, {1, 2, 2, 2}, E, 3);
    s.RHS[2] = 5.0;
    s.CAP[3] = 7.0;
    seep::zero_system(s);
    for (double w : s.AMAT) EXPECT_EQ(w, 0.0);
    for (double w : s.RHS) EXPECT_EQ(w, 0.0);
    for (double w : s.CAP) EXPECT_EQ(w, 0.0);
}

TEST(BandStore, CornersOutsideTheMeshOrTheBandAreRefused) {
    EquationStore s;
    seep::setup_band(s, 4, 2);
    double E[4][4];
    pair_matrix(E);
    EXPECT_THROW(seep::add_element(s, {1, 2, 5, 5}, E, 3), std::out_of_range);
    EXPECT_THROW(seep::add_element(s, {0, 1, 2, 2}, E, 3), std::out_of_range);
    EXPECT_THROW(seep::add_element(s, {1, 2, 3, 3}, E, 3), std::out_of_range); // spread 2, MBAND 2
    for (double w : s.AMAT) EXPECT_EQ(w, 0.0);
}

TEST(CompressedAdd, EachPositionTakesItsCornerPair) {
    auto m = linalg_test::make_mesh(4, {{1, 2, 3, 4, 1}});
    EquationStore s;
    seep::AddressDatabase db((linalg_test::scratch_dir("cadd") / "fort.55").string());
    auto con = rec::sink_out(6);
    seep::count_rows(s, m, 0, db, con);
    seep::fill_columns(s, m, 0, db, con);
    double E[4][4];
    pair_matrix(E);
    seep::add_element(s, {1, 2, 3, 4}, E, 4);
    // rows 1: {1,2,3,4}; 2: {2,1,3}; 3: {3,1,2,4}; 4: {4,1,3}; corners 2 and 4 never meet
    const std::vector<double> expect{0, 11, 12, 13, 14, 22, 12, 23, 33, 13, 23, 34, 44, 14, 34};
    EXPECT_EQ(s.AMAT, expect);
}

TEST(CompressedAdd, TriangleAddsItsThreeCornersOnly) {
    auto m = linalg_test::make_mesh(3, {{1, 2, 3, 3, 1}});
    EquationStore s;
    seep::AddressDatabase db((linalg_test::scratch_dir("tadd") / "fort.55").string());
    auto con = rec::sink_out(6);
    seep::count_rows(s, m, 0, db, con);
    seep::fill_columns(s, m, 0, db, con);
    double E[4][4];
    pair_matrix(E); // the fourth row and column must not reach the store
    seep::add_element(s, {1, 2, 3, 3}, E, 3);
    const std::vector<double> expect{0, 11, 12, 13, 22, 12, 23, 33, 13, 23};
    EXPECT_EQ(s.AMAT, expect);
}
