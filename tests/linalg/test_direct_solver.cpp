/*
 * Tests solve_band, the direct solve of a symmetric band store with prescribed heads. It is
 * checked against a dense elimination of the same system and against a literal transcription of
 * its arithmetic, which it must match bit for bit. Held nodes (KODE > 0) move their columns to the
 * right-hand side, elimination without pivoting follows, and back substitution writes the heads
 * into P. Hand-worked cases cover single steps, and others cover the SingularSystem reports.
 */
#include "linalg_helpers.hpp"
#include "solver/linalg/band_store.hpp"
#include "solver/linalg/direct_solver.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using seep::EquationStore;

namespace {

// Word k of row i couples nodes i and i + k, and k = 0 is the diagonal; only the upper half is
// stored.
double& word(EquationStore& s, int i, int k) {
    return s.AMAT[seep::band_word(s, i, k)];
}

// A random symmetric, diagonally dominant band matrix with zero words mixed in,
// as a dense copy and in the band store.
struct BandCase {
    EquationStore s;
    std::vector<std::vector<double>> dense;
};

BandCase random_band(int N, int MB, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    BandCase c;
    seep::setup_band(c.s, N, MB);
    c.dense.assign(N, std::vector<double>(N, 0.0));
    for (int i = 1; i <= N; ++i)
        for (int k = 1; k < MB && i + k <= N; ++k) {
            // One draw in four is an exact zero, so zero couplings sit among nonzero ones, and a
            // seed always gives the same matrix.
            const double v = (gen() % 4 == 0) ? 0.0 : u(gen);
            word(c.s, i, k) = v;
            c.dense[i - 1][i + k - 1] = c.dense[i + k - 1][i - 1] = v;
        }
    for (int i = 1; i <= N; ++i) {
        double sum = 1.0;
        for (int j = 0; j < N; ++j)
            if (j != i - 1) sum += std::abs(c.dense[i - 1][j]);
        // The diagonal exceeds the row's absolute off-diagonal sum by more than 0.5, since 1 + u/2
        // > 0.5 for u in [-1, 1), so elimination needs no pivoting.
        word(c.s, i, 0) = c.dense[i - 1][i - 1] = sum + u(gen) * 0.5;
        c.s.RHS[i] = u(gen) * 10.0;
    }
    return c;
}

// The elimination written literally: full-length row updates (the words
// beyond the last node included) and no early exits.
void literal_solve(EquationStore& s, const std::vector<int>& KODE, std::vector<double>& P) {
    const int N = s.NUMNP, MB = s.MBAND;
    auto w = [&](int i, int k) -> double& { return word(s, i, k); };
    for (int i = 1; i <= N; ++i) {
        // Entry (i, i+k) reduces the right-hand side of the node below and entry (i-k, i) that of
        // the node above, and both words are zeroed. A held neighbour handled later therefore
        // finds zero and passes nothing back.
        if (KODE[i] <= 0) continue;
        for (int k = 1; k <= MB - 1; ++k) {
            if (i + k <= N) s.RHS[i + k] -= P[i] * w(i, k);
            if (i - k >= 1) {
                s.RHS[i - k] -= P[i] * w(i - k, k);
                w(i - k, k) = 0.0;
            }
            w(i, k) = 0.0;
        }
        w(i, 0) = 1.0;
        s.RHS[i] = P[i];
    }
    for (int i = 1; i <= N; ++i) {
        for (int j = 1; j <= std::min(MB - 1, N - i); ++j) {
            const double c = w(i, j);
            // A coupling with c squared at most 1e-120, that is |c| at most 1e-60, stays a
            // coefficient, yet back substitution still multiplies by it.
            if (c * c <= 1e-120) continue;
            const double m = c / w(i, 0);
            // Row i+j is reduced with the words of row i as they were, because w(i,j) becomes the
            // multiplier only after this loop.
            for (int k = 0; k <= MB - 1 - j; ++k) w(i + j, k) -= w(i, j + k) * m;
            w(i, j) = m;
            s.RHS[i + j] -= s.RHS[i] * m;
        }
        // RHS[i] is divided only after it has reduced the rows below, because the multipliers
        // already carry the division by the pivot.
        s.RHS[i] = s.RHS[i] / w(i, 0);
    }
    for (int i = N - 1; i >= 1; --i)
        for (int j = 1; j <= std::min(MB - 1, N - i); ++j) s.RHS[i] -= w(i, j) * s.RHS[i + j];
    for (int i = 1; i <= N; ++i) P[i] = s.RHS[i];
}

} // namespace

struct Shape {
    int N, MB;
};

class BandVsDense : public ::testing::TestWithParam<Shape> {};

// Prescribed nodes are moved to the right-hand side of the dense system by hand.
TEST_P(BandVsDense, AgreesWithDenseEliminationAndKeepsTheLiteralArithmetic) {
    const auto [N, MB] = GetParam();
    BandCase c = random_band(N, MB, 17u * N + MB);
    std::vector<int> KODE(N + 1, 0);
    std::vector<double> P(N + 1, 0.0);
    // Every fifth node from 1 is held, so Shape{1,1} is a single prescribed node.
    for (int i = 1; i <= N; i += 5) {
        KODE[i] = 1;
        P[i] = 0.25 * i - 3.0;
    }
    std::vector<double> rhs(c.s.RHS.begin() + 1, c.s.RHS.end());
    auto a = c.dense;
    for (int i = 0; i < N; ++i) {
        if (!KODE[i + 1]) continue;
        for (int r = 0; r < N; ++r)
            if (r != i) {
                rhs[r] -= a[r][i] * P[i + 1];
                a[r][i] = 0.0;
            }
        std::fill(a[i].begin(), a[i].end(), 0.0);
        a[i][i] = 1.0;
        rhs[i] = P[i + 1];
    }
    const auto x = linalg_test::dense_solve(a, rhs);

    // The store is copied first because solve_band overwrites AMAT and RHS.
    EquationStore lit = c.s;
    std::vector<double> Plit = P;
    literal_solve(lit, KODE, Plit);
    seep::solve_band(c.s, KODE, P);
    for (int i = 1; i <= N; ++i) {
        EXPECT_NEAR(P[i], x[i - 1], 1e-11 * (1.0 + std::abs(x[i - 1]))) << "node " << i;
        EXPECT_EQ(P[i], Plit[i]) << "node " << i; // same operations in the same order
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, BandVsDense,
                         ::testing::Values(Shape{1, 1}, Shape{6, 6}, Shape{7, 3}, Shape{40, 9},
                                           Shape{120, 17}, Shape{16, 16}, Shape{25, 24}));

TEST(DirectSolver, ChainWithPrescribedEndsGivesLinearHeads) {
    const int N = 101;
    EquationStore s;
    seep::setup_band(s, N, 2);
    const double E[4][4] = {{3, -3, 0, 0}, {-3, 3, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    // The chain of conductance 3 runs from head 10 down to head -15 over 100 links, so the heads
    // fall by 0.25 per node, and the start value 123 plays no part.
    for (int n = 1; n < N; ++n) seep::add_element(s, {n, n + 1, n + 1, n + 1}, E, 3);
    std::vector<int> KODE(N + 1, 0);
    std::vector<double> P(N + 1, 123.0);
    KODE[1] = KODE[N] = 1;
    P[1] = 10.0;
    P[N] = -15.0;
    seep::solve_band(s, KODE, P);
    for (int i = 1; i <= N; ++i) EXPECT_NEAR(P[i], 10.0 - 0.25 * (i - 1), 1e-12) << i;
    EXPECT_EQ(P[1], 10.0);
    EXPECT_EQ(P[N], -15.0);
}

TEST(DirectSolver, PrescribedNodeReducesItsNeighbour) {
    // [2 -1; -1 4] with node 1 held at 3: the free node solves 4 x = 1 + 3.
    EquationStore s;
    seep::setup_band(s, 2, 2);
    word(s, 1, 0) = 2.0;
    word(s, 1, 1) = -1.0;
    word(s, 2, 0) = 4.0;
    s.RHS[1] = 99.0;
    s.RHS[2] = 1.0;
    std::vector<int> KODE{0, 1, 0};
    std::vector<double> P{0.0, 3.0, 0.0};
    seep::solve_band(s, KODE, P);
    EXPECT_EQ(P[1], 3.0);
    EXPECT_EQ(P[2], 1.0);
}

TEST(DirectSolver, AdjacentPrescribedNodesPassNothingToEachOther) {
    // Nodes 1 and 2 prescribed, node 3 free: 5 x3 = 2 - (-1)(7) - (-2)(-4) = 1.
    EquationStore s;
    seep::setup_band(s, 3, 3);
    word(s, 1, 0) = 6.0;
    word(s, 1, 1) = -3.0;
    word(s, 1, 2) = -1.0;
    word(s, 2, 0) = 6.0;
    word(s, 2, 1) = -2.0;
    word(s, 3, 0) = 5.0;
    s.RHS = {0.0, 50.0, 60.0, 2.0};
    std::vector<int> KODE{0, 1, 2, 0};
    std::vector<double> P{0.0, 7.0, -4.0, 0.0};
    seep::solve_band(s, KODE, P);
    EXPECT_EQ(P[1], 7.0);
    EXPECT_EQ(P[2], -4.0);
    EXPECT_EQ(P[3], 0.2);
}

TEST(DirectSolver, TinyCouplingIsSkippedAndStillEntersTheBackSubstitution) {
    // [1e-61 1e-61; 1e-61 1] x = [1e-61; 1]. Eliminated, x = (0, 1); with the
    // coupling skipped, row 2 keeps 1 and x1 = 1 - 1e-61 * 1 rounds to 1.
    EquationStore s;
    seep::setup_band(s, 2, 2);
    word(s, 1, 0) = 1e-61;
    word(s, 1, 1) = 1e-61;
    word(s, 2, 0) = 1.0;
    s.RHS = {0.0, 1e-61, 1.0};
    std::vector<int> KODE{0, 0, 0};
    std::vector<double> P(3, 0.0);
    seep::solve_band(s, KODE, P);
    EXPECT_EQ(P[1], 1.0);
    EXPECT_EQ(P[2], 1.0);
    EXPECT_EQ(word(s, 1, 1), 1e-61); // still the coefficient, not a multiplier
}

TEST(DirectSolver, AllPrescribedReturnsPUnchanged) {
    BandCase c = random_band(12, 4, 5u);
    std::vector<int> KODE(13, 1);
    std::vector<double> P(13);
    for (int i = 1; i <= 12; ++i) P[i] = std::sin(i) * 1e3;
    const auto before = P;
    // Every row becomes a unit row with RHS = P and no coupling remains, so P comes back bit for
    // bit.
    seep::solve_band(c.s, KODE, P);
    EXPECT_EQ(P, before);
}

TEST(DirectSolver, FreeNodeOfNoElementIsReportedNotDividedBy) {
    // Node 2 belongs to no element: its row is all zero in a steady step.
    EquationStore s;
    seep::setup_band(s, 3, 3);
    word(s, 1, 0) = 2.0;
    word(s, 1, 2) = -1.0;
    word(s, 3, 0) = 2.0;
    s.RHS = {0.0, 1.0, 0.0, 1.0};
    std::vector<int> KODE{0, 1, 0, 0};
    std::vector<double> P{0.0, 1.0, 0.0, 0.0};
    try {
        seep::solve_band(s, KODE, P);
        FAIL() << "no error";
    } catch (const seep::SingularSystem& e) {
        EXPECT_EQ(e.node, 2);
    }
    EXPECT_EQ(P[2], 0.0);
}

TEST(DirectSolver, SystemWithoutPrescribedHeadIsReported) {
    const int N = 5;
    EquationStore s;
    seep::setup_band(s, N, 2);
    const double E[4][4] = {{1, -1, 0, 0}, {-1, 1, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    for (int n = 1; n < N; ++n) seep::add_element(s, {n, n + 1, n + 1, n + 1}, E, 3);
    std::vector<int> KODE(N + 1, 0);
    std::vector<double> P(N + 1, 0.0);
    // Each row sums to zero, so the pivots run 1, 1, 1, 1 and then 1 - 1 = 0 at the last node,
    // which is the node reported.
    try {
        seep::solve_band(s, KODE, P);
        FAIL() << "no error";
    } catch (const seep::SingularSystem& e) {
        EXPECT_EQ(e.node, N);
    }
}

TEST(DirectSolver, HeadThatOverflowsIsReportedAndPKept) {
    EquationStore s;
    seep::setup_band(s, 2, 1);
    word(s, 1, 0) = 1.0;
    // Dividing RHS 1e10 by 1e-320 gives about 1e330, which is beyond double range. P is left as it
    // came in, node 1 included, even though 1 / 1 would be finite.
    word(s, 2, 0) = 1e-320;
    s.RHS = {0.0, 1.0, 1e10};
    std::vector<int> KODE{0, 0, 0};
    std::vector<double> P{0.0, 7.0, 8.0};
    try {
        seep::solve_band(s, KODE, P);
        FAIL() << "no error";
    } catch (const seep::SingularSystem& e) {
        EXPECT_EQ(e.node, 2);
    }
    EXPECT_EQ(P, (std::vector<double>{0.0, 7.0, 8.0}));
}
