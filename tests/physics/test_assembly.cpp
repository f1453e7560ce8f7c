/*
 * Checks the global assembly of the seepage system. assemble_conductance adds each active
 * element's conductance into AMAT, its gravity terms into RHS and its capacity into CAP, using
 * either a band store or a compressed-row store. apply_time_weighting then turns that steady
 * system into the system for one step. The shared Model puts two materials side by side under
 * partly unsaturated heads, and conductance runs the assembly on fresh nodal properties.
 */
#include "solver/linalg/saved_copies.hpp"
#include "solver/physics/assembly.hpp"
#include "solver/physics/element_matrix.hpp"
#include "tests/physics/physics_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace seep {
namespace {

// A 3 x 3 grid of material 1, a triangle of material 2 on its right side, and
// two elements that must never be assembled: material 3 > NUMMAT and material 0.
struct Model {
    Mesh mesh;
    Materials mat;
    Controls ctl;
    NodalState st;
};

// Starts from two identical materials and gives material 2 its own conductivities, porosity and
// specific storage; each material's tables run over water contents ending at its porosity, 0.4 and
// 0.3.
Materials two_materials() {
    Materials mat = testing::materials(2, 2.0, 0.5, 0.4, 1e-3);
    mat.KX[2] = 0.3;
    mat.KZ[2] = 0.7;
    mat.POROSITY[2] = 0.3;
    mat.Ss[2] = 5e-4;
    mat.PHTAB[1] = {{0.1, 0.4}, {-3.0, 0.0}};
    mat.KRTAB[1] = {{0.1, 0.4}, {0.01, 1.0}};
    mat.CAPTAB[1] = {{0.1, 0.4}, {0.1, 0.0}};
    mat.PHTAB[2] = {{0.05, 0.3}, {-1.0, 0.0}};
    mat.KRTAB[2] = {{0.05, 0.3}, {0.2, 1.0}};
    mat.CAPTAB[2] = {{0.05, 0.3}, {0.25, 0.0}};
    return mat;
}

Model model(bool with_inactive = true, int iflow = 2) {
    Model m;
    m.mesh = testing::grid(3, 3, 1.0, 0.5);
    // The grid fills nodes 1 to 9, and NUMNP is raised to 11 for the two nodes appended at x = 3.
    // Node 11 is used only by the two inactive cells, so model(false) leaves it in no element.
    m.mesh.NUMNP = 11;
    m.mesh.X.insert(m.mesh.X.end(), {3.0, 3.0});
    m.mesh.Y.insert(m.mesh.Y.end(), {0.5, 1.0});
    // A triangle, with corner 4 repeating corner 3, in material 2 and turned by 20 degrees.
    testing::add_cell(m.mesh, {7, 10, 8, 8}, 2, 20.0);
    if (with_inactive) {
        testing::add_cell(m.mesh, {8, 10, 11, 9}, 3);
        testing::add_cell(m.mesh, {8, 10, 11, 11}, 0);
    }
    m.mat = two_materials();
    m.ctl = testing::controls(m.mesh, iflow, 2, 0);
    m.st = testing::state(m.mesh.NUMNP);
    for (int i = 1; i <= m.mesh.NUMNP; ++i) {
        // A node at x = 0, y = 0 gets 0.3 and is saturated; every node at y = 1 gets 0.3 - 1 -
        // 0.2x, at most -0.7.
        m.st.P[i] = 0.3 - m.mesh.Y[i] - 0.2 * m.mesh.X[i]; // partly unsaturated
        m.st.P1[i] = 0.6 - 0.9 * m.mesh.Y[i] + 0.05 * i;
        // Sources only at nodes 3, 6 and 9, for example 0.03 at node 3.
        m.st.Q[i] = i % 3 == 0 ? 0.01 * i : 0.0;
    }
    m.st.KODE[1] = 1;
    m.st.KODE[7] = 1;
    return m;
}

// Takes the store by value and uses freshly sized properties, so no evaluated property carries
// from one call into the next.
EquationStore conductance(const Model& m, EquationStore s) {
    NodalProps props;
    size_props(props, m.mesh.NUMNP);
    assemble_conductance(s, m.mesh, m.mat, m.ctl, m.st, props);
    return s;
}

TEST(Assembly, BandAndCompressedRowsHoldTheSameConductance) {
    const Model m = model();
    const EquationStore band = conductance(m, testing::band_store(m.mesh));
    const EquationStore rows = conductance(m, testing::row_store(m.mesh));
    for (int i = 1; i <= m.mesh.NUMNP; ++i) {
        EXPECT_EQ(band.RHS[i], rows.RHS[i]) << i;
        EXPECT_EQ(band.CAP[i], rows.CAP[i]) << i;
        for (int j = 1; j <= m.mesh.NUMNP; ++j)
            EXPECT_EQ(testing::entry(band, i, j), testing::entry(rows, i, j)) << i << "," << j;
    }
    // node 11 belongs only to elements that are never assembled
    EXPECT_EQ(testing::entry(band, 11, 11), 0.0);
    EXPECT_EQ(band.CAP[11], 0.0);
}

TEST(Assembly, ElementsOutsideTheMaterialsContributeNothing) {
    const Model with = model(true), without = model(false);
    // b starts as a copy of a, laid out for the mesh with the inactive cells, so AMAT compares
    // word by word.
    EquationStore a = testing::band_store(with.mesh), b = a;
    a = conductance(with, a);
    b = conductance(without, b); // same band width: the store layout is the same
    EXPECT_EQ(a.AMAT, b.AMAT);
    EXPECT_EQ(a.RHS, b.RHS);
    EXPECT_EQ(a.CAP, b.CAP);
}

// Rebuilds the global sums from element_terms with fresh properties per element; the assembled
// store matches only if each element takes its properties from its own material.
TEST(Assembly, EachMaterialUsesItsOwnPropertiesAtSharedNodes) {
    const Model m = model(false);
    const EquationStore band = conductance(m, testing::band_store(m.mesh));
    // the same sum, element by element with properties evaluated afresh
    std::vector<std::vector<double>> K(12, std::vector<double>(12, 0.0));
    std::vector<double> G(12, 0.0), C(12, 0.0);
    for (int e = 1; e <= m.mesh.NUMEL; ++e) {
        NodalProps props;
        size_props(props, m.mesh.NUMNP);
        ElementTerms t;
        element_terms(e, m.mesh, m.mat, m.ctl, m.st, props, t);
        for (int a = 0; a < t.ncorner; ++a) {
            for (int b = 0; b < t.ncorner; ++b) K[t.nodes[a]][t.nodes[b]] += t.S[a][b];
            // G and C hold one row per sub-triangle; a corner's share is the sum over the ntri
            // rows.
            for (int k = 0; k < t.ntri; ++k) {
                G[t.nodes[a]] += t.G[k][a];
                C[t.nodes[a]] += t.C[k][a];
            }
        }
    }
    // Nodes 1 to 10 only: node 11 is in no element here, and index 0 of the 12-wide arrays is
    // unused.
    for (int i = 1; i <= 10; ++i) {
        EXPECT_NEAR(band.RHS[i], G[i], 1e-14);
        EXPECT_NEAR(band.CAP[i], C[i], 1e-15);
        for (int j = 1; j <= 10; ++j) EXPECT_NEAR(testing::entry(band, i, j), K[i][j], 1e-14);
    }
    // nodes 7 and 8 are shared by both materials and unsaturated, so a
    // property left over from material 1 would show in the sums above
    EXPECT_LT(m.st.P[7], 0.0);
    EXPECT_LT(m.st.P[8], 0.0);
}

// With P = 10 - Y the total head is the constant 10. Each conductance row sums to zero, so the
// constant drops out, and K times -Y cancels the gravity vector. RHS + K P is therefore zero at
// every connected node.
TEST(Assembly, HydrostaticHeadsBalanceTheGravityVector) {
    Model m = model(false);
    for (int i = 1; i <= m.mesh.NUMNP; ++i) m.st.P[i] = 10.0 - m.mesh.Y[i];
    for (EquationStore s : {testing::band_store(m.mesh), testing::row_store(m.mesh)}) {
        s = conductance(m, s);
        for (int i = 1; i <= 10; ++i) {
            double r = s.RHS[i];
            for (int j = 1; j <= m.mesh.NUMNP; ++j) r += testing::entry(s, i, j) * m.st.P[j];
            EXPECT_NEAR(r, 0.0, 1e-13) << "node " << i;
        }
    }
}

// The weights step_weights must return for ISTEP and ITHETA, and whether the step subtracts the
// old-head product K P1.
struct WeightCase {
    const char* name;
    int ISTEP, ITHETA;
    double w, s; // expected weights
    bool crank_nicolson;
};

// Checks RHS = w (Q CONS2 - G + s CAP P1 / DT), minus K P1 for Crank-Nicolson, and that only the
// diagonal grows, by w s CAP / DT. Crank-Nicolson with DT = 0.25 adds 2 x 1 x CAP / 0.25 = 8 CAP.
TEST(Assembly, TimeWeightingOfSteadyImplicitAndCrankNicolsonSteps) {
    const std::vector<WeightCase> cases = {
        {"steady, whatever ITHETA says", 0, 0, 1.0, 0.0, false},
        {"first step is fully implicit", 1, 0, 1.0, 1.0, false},
        {"Crank-Nicolson from the second step", 2, 0, 2.0, 1.0, true},
        {"ITHETA = 1: always fully implicit", 5, 1, 1.0, 1.0, false},
    };
    const double DT = 0.25;
    for (const auto& c : cases) {
        Model m = model();
        m.ctl.ITHETA = c.ITHETA;
        m.mat.CONS2 = 0.159154943;
        const StepWeights sw = step_weights(c.ISTEP, c.ITHETA);
        EXPECT_EQ(sw.w, c.w) << c.name;
        EXPECT_EQ(sw.s, c.s) << c.name;
        for (EquationStore s : {testing::band_store(m.mesh), testing::row_store(m.mesh)}) {
            s = conductance(m, s);
            const EquationStore K = s;
            apply_time_weighting(s, m.mat, m.ctl, m.st, c.ISTEP, DT);
            for (int i = 1; i <= m.mesh.NUMNP; ++i) {
                const double G = K.RHS[i], cap = K.CAP[i];
                double b = c.w * (m.st.Q[i] * m.mat.CONS2 - G + c.s * cap * m.st.P1[i] / DT);
                double KP1 = 0.0;
                for (int j = 1; j <= m.mesh.NUMNP; ++j) KP1 += testing::entry(K, i, j) * m.st.P1[j];
                if (c.crank_nicolson) {
                    EXPECT_NEAR(s.RHS[i], b - KP1, 1e-13) << c.name << " node " << i;
                } else {
                    // Without the row product the right-hand side is a single formula, so it must
                    // match exactly.
                    EXPECT_EQ(s.RHS[i], b) << c.name << " node " << i;
                }
                EXPECT_EQ(testing::entry(s, i, i), testing::entry(K, i, i) + c.w * c.s * cap / DT)
                    << c.name << " node " << i;
                for (int j = 1; j <= m.mesh.NUMNP; ++j)
                    if (j != i) {
                        EXPECT_EQ(testing::entry(s, i, j), testing::entry(K, i, j));
                    }
            }
        }
    }
}

TEST(Assembly, BandAndCompressedRowsGiveTheSameRightHandSide) {
    for (int istep : {0, 1, 2, 7}) {
        Model m = model();
        EquationStore band = conductance(m, testing::band_store(m.mesh));
        EquationStore rows = conductance(m, testing::row_store(m.mesh));
        apply_time_weighting(band, m.mat, m.ctl, m.st, istep, 0.5);
        apply_time_weighting(rows, m.mat, m.ctl, m.st, istep, 0.5);
        for (int i = 1; i <= m.mesh.NUMNP; ++i) {
            // the row products run in store order, so only rounding may differ
            EXPECT_NEAR(band.RHS[i], rows.RHS[i], 1e-14 * (1.0 + std::abs(band.RHS[i])))
                << "ISTEP " << istep << " node " << i;
            // Below ISTEP 2 no old-head row product is formed, so both layouts must agree bit for
            // bit.
            if (istep < 2) {
                EXPECT_EQ(band.RHS[i], rows.RHS[i]);
            }
            EXPECT_EQ(testing::entry(band, i, i), testing::entry(rows, i, i));
        }
    }
}

// The Crank-Nicolson row products of a band store, bit for bit the literal
// sums in store order, on a strip long enough for rows near both ends and
// rows whose whole band lies inside the store.
TEST(Assembly, CrankNicolsonBandRowProductsFollowTheStoreOrderExactly) {
    for (int nz : {3, 4}) {
        Mesh mesh = testing::grid(13, nz, 0.7, 0.3);
        Materials mat = testing::materials(1, 2.0, 0.5, 0.4, 1e-3);
        Controls ctl = testing::controls(mesh, 2, 1);
        ctl.ITHETA = 0;
        NodalState st = testing::state(mesh.NUMNP);
        for (int i = 1; i <= mesh.NUMNP; ++i) st.P1[i] = std::sin(1.7 * i) * 3.0 + 0.1 * i;
        // ISTEP 2 with ITHETA 0 makes this a Crank-Nicolson step with w = 2 and s = 1.
        EquationStore s = conductance({mesh, mat, ctl, st}, testing::band_store(mesh));
        const EquationStore K = s;
        const double DT = 0.3;
        apply_time_weighting(s, mat, ctl, st, 2, DT);
        // Only the upper band is stored, so the lower neighbour i - k reads the word of row i - k
        // at offset k.
        const auto word = [&K](int i, int k) { return K.AMAT[band_word(K, i, k)]; };
        for (int i = 1; i <= mesh.NUMNP; ++i) {
            // The reference sums the diagonal first, then for each offset the upper neighbour
            // before the lower one, skipping neighbours outside 1..NUMNP.
            double KP1 = word(i, 0) * st.P1[i];
            for (int k = 1; k < K.MBAND; ++k) {
                if (i + k <= K.NUMNP) KP1 += word(i, k) * st.P1[i + k];
                if (i - k >= 1) KP1 += word(i - k, k) * st.P1[i - k];
            }
            const double b = 2.0 * (st.Q[i] * mat.CONS2 - K.RHS[i] + K.CAP[i] * st.P1[i] / DT);
            EXPECT_EQ(s.RHS[i], b - KP1) << "rows of " << nz << ", node " << i;
        }
    }
}

// With every old head zero, the capacity term and K P1 both vanish, leaving w = 2 times the steady
// right-hand side.
TEST(Assembly, CrankNicolsonRowWithZeroOldHeadsIsTwiceTheSteadyRow) {
    Model m = model();
    std::fill(m.st.P1.begin(), m.st.P1.end(), 0.0);
    EquationStore s = conductance(m, testing::band_store(m.mesh));
    const std::vector<double> G = s.RHS;
    apply_time_weighting(s, m.mat, m.ctl, m.st, 3, 0.1);
    for (int i = 1; i <= m.mesh.NUMNP; ++i)
        EXPECT_EQ(s.RHS[i], 2.0 * (m.st.Q[i] * m.mat.CONS2 - G[i])) << i;
}

// A steady call with DT = 0 must leave AMAT as assembled and every right-hand side finite.
TEST(Assembly, SteadyCallNeedsNoTimeStep) {
    Model m = model();
    EquationStore s = conductance(m, testing::band_store(m.mesh));
    const EquationStore K = s;
    apply_time_weighting(s, m.mat, m.ctl, m.st, 0, 0.0);
    EXPECT_EQ(s.AMAT, K.AMAT);
    for (int i = 1; i <= m.mesh.NUMNP; ++i) EXPECT_TRUE(std::isfinite(s.RHS[i]));
}

// A zero right-hand side keeps the sign the full steady formula gives it,
// zero-weighted capacity term included: -0 + 0 x CAP x P1 / DT is +0 when
// P1 >= 0 and stays -0 when P1 < 0.
TEST(Assembly, SteadyZeroRightHandSideTakesItsSignFromTheWholeFormula) {
    // IFLOW 0 gives no gravity terms, so with Q = -0 every steady right-hand side is a signed
    // zero.
    Model m = model(false, 0); // horizontal plane: no gravity
    for (double p1 : {2.0, -2.0}) {
        for (int i = 1; i <= m.mesh.NUMNP; ++i) {
            m.st.Q[i] = -0.0;
            m.st.P1[i] = p1;
        }
        EquationStore s = conductance(m, testing::band_store(m.mesh));
        apply_time_weighting(s, m.mat, m.ctl, m.st, 0, 0.5);
        for (int i = 1; i <= 10; ++i) {
            const double literal =
                1.0 * (m.st.Q[i] * m.mat.CONS2 - 0.0 + 0.0 * s.CAP[i] * m.st.P1[i] / 0.5);
            EXPECT_EQ(s.RHS[i], 0.0);
            EXPECT_EQ(std::signbit(s.RHS[i]), std::signbit(literal))
                << "P1 " << p1 << " node " << i;
            EXPECT_EQ(std::signbit(s.RHS[i]), p1 < 0.0) << "P1 " << p1 << " node " << i;
        }
    }
}

// With INCOR = 1, assemble must keep the unweighted AMAT and RHS in SAVMAT and SAVGRAV, while the
// ISTEP 2 weighting still changes AMAT.
TEST(Assembly, SavesTheConductanceAndGravityBeforeWeighting) {
    Model m = model();
    EquationStore s = testing::band_store(m.mesh);
    // conductance works on a copy, so s is still the empty store that assemble fills.
    const EquationStore K = conductance(m, s);
    SavedCopies copies;
    copies.INCOR = 1;
    NodalProps props;
    size_props(props, m.mesh.NUMNP);
    assemble(s, copies, m.mesh, m.mat, m.ctl, m.st, 2, 0.5, props);
    EXPECT_EQ(copies.SAVMAT, K.AMAT);
    EXPECT_EQ(copies.SAVGRAV, K.RHS);
    EXPECT_NE(s.AMAT, K.AMAT);
}

} // namespace
} // namespace seep
