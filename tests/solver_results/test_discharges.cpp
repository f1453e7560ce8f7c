/*
 * Checks that compute_discharges turns the assembled conductance equations back into nodal
 * discharges at prescribed nodes, for band and compressed row stores and for plain and averaged
 * heads. It also checks that the rounding matches sums written out term by term, and that a
 * uniform strip gives the Darcy discharge. Each discharge case builds a Model, fills a fresh store
 * through restored() and compares against sums read back with testing::entry. The flux and nodal
 * table tests compare each listing written through testing::listing with literal text.
 */
#include "solver/physics/assembly.hpp"
#include "solver/results/discharges.hpp"
#include "tests/physics/physics_fixture.hpp"
#include "tests/solver_results/results_text.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace seep {
namespace {

// The four inputs that restored() and compute_discharges need for one case, built together so that
// the store and the heads belong to the same mesh.
struct Model {
    Mesh mesh;
    Materials mat;
    Controls ctl;
    NodalState st;
};

// A 4 x 3 grid in the vertical plane, one element turned by an angle.
Model model(int iflow = 2) {
    Model m;
    m.mesh = testing::grid(4, 3, 1.5, 0.75);
    // Element 2 gets sin 0.5 and cos √3/2, a turn of 30 degrees, so that a rotated conductivity
    // enters the assembled rows.
    m.mesh.SINA[2] = 0.5;
    m.mesh.COSA[2] = 0.8660254037844386;
    m.mat = testing::materials(1, 2.0, 0.5, 0.35, 1e-3);
    m.mat.CONS2 = iflow == 1 ? 0.159154943 : 1.0;
    m.ctl = testing::controls(m.mesh, iflow, 1);
    m.st = testing::state(m.mesh.NUMNP);
    for (int i = 1; i <= m.mesh.NUMNP; ++i) {
        // P and P1 both change from node to node, so that every entry of a row contributes to its
        // sum and a wrong entry shows up.
        m.st.P[i] = 3.0 - 0.4 * m.mesh.X[i] + 0.1 * i;
        m.st.P1[i] = 2.0 + 0.2 * m.mesh.Y[i] - 0.05 * i;
        m.st.Q[i] = -7.0; // the old value at prescribed nodes, and free-node fluxes
    }
    // The test treats KODE > 0 as prescribed. Node 6 (KODE 2) must therefore be reversed like the
    // KODE 1 nodes, while node 7 (KODE -2) must keep its flux like the zero-coded nodes.
    for (int i : {1, 2, 3, 10, 12}) m.st.KODE[i] = 1;
    m.st.KODE[6] = 2;
    m.st.KODE[7] = -2;
    return m;
}

// The store comes in by value, empty, and leaves filled, so each caller gets its own band or row
// store of the same model; props is only scratch sized to NUMNP for the assembly.
EquationStore restored(const Model& m, EquationStore s) {
    NodalProps props;
    size_props(props, m.mesh.NUMNP);
    assemble_conductance(s, m.mesh, m.mat, m.ctl, m.st, props);
    return s;
}

// crank_nicolson is not passed to compute_discharges: it is the test's expectation of which heads
// the given ISTEP and ITHETA use, (P + P1) / 2 when true and P alone otherwise.
struct StepCase {
    int ISTEP, ITHETA;
    bool crank_nicolson;
};

TEST(Discharges, ReverseTheAssembledNodalEquations) {
    // Only {2, 0} (and {3, 0} further down) is expected to average the heads; {0, 0}, {1, 0} and
    // {4, 1} are expected to use P alone.
    const std::vector<StepCase> steps = {{0, 0, false}, {1, 0, false}, {2, 0, true}, {4, 1, false}};
    for (int iflow : {0, 1, 2}) {
        const Model m = model(iflow);
        for (const EquationStore& s :
             {restored(m, testing::band_store(m.mesh)), restored(m, testing::row_store(m.mesh))}) {
            for (const auto& c : steps) {
                // A fresh copy of the -7 fluxes for each step, so that a free node found still at
                // -7 shows that the call left it alone.
                std::vector<double> Q = m.st.Q;
                compute_discharges(s, m.st.KODE, m.st.P, m.st.P1, Q, c.ISTEP, c.ITHETA,
                                   m.mat.CONS2);
                for (int i = 1; i <= m.mesh.NUMNP; ++i) {
                    if (m.st.KODE[i] <= 0) {
                        EXPECT_EQ(Q[i], -7.0) << "free node " << i << " keeps its flux";
                        continue;
                    }
                    // Expected value: RHS_i + Σ_j A_ij h_j over the whole row. Q times CONS2 must
                    // equal it, so Q = r / CONS2; with CONS2 = 1 the discharge is the row residual
                    // itself.
                    double r = s.RHS[i];
                    for (int j = 1; j <= m.mesh.NUMNP; ++j) {
                        const double h =
                            c.crank_nicolson ? (m.st.P[j] + m.st.P1[j]) / 2.0 : m.st.P[j];
                        r += testing::entry(s, i, j) * h;
                    }
                    EXPECT_NEAR(Q[i] * m.mat.CONS2, r, 1e-13)
                        << "IFLOW " << iflow << " NSOLV " << s.NSOLV << " ISTEP " << c.ISTEP
                        << " node " << i;
                }
            }
        }
    }
}

// The discharge sums written out word by word: band rows take the diagonal,
// then for each offset the entry of the row above before the entry to the
// right; compressed rows take their positions in order. The rounding of the
// listed discharges depends on this order, so the comparison is exact.
double literal_discharge(const EquationStore& s, int i, const std::vector<double>& P,
                         const std::vector<double>& P1, double w, double g, double CONS2) {
    // With w = 2 and g = 1 this gives (2 RHS + Σ A (P1 + P)) / (2 CONS2), the same as RHS + Σ A (P
    // + P1) / 2 divided by CONS2. With w = 1 and g = 0 it reduces to (RHS + Σ A P) / CONS2.
    double h = w * s.RHS[i];
    if (s.NSOLV == 1) {
        // Compressed rows: positions IS[i] up to IS[i+1] - 1 hold the entries of row i, and ISP
        // gives each entry's column.
        for (int p = s.IS[i]; p < s.IS[i + 1]; ++p)
            h += (g * P1[s.ISP[p]] + P[s.ISP[p]]) * s.AMAT[p];
    } else {
        const int MB = s.MBAND;
        // Band rows hold MB words starting at (i-1)·MB + 1, with the diagonal first and offset k
        // at +k. For MB = 3 and i = 4 the diagonal is AMAT[10], the entry above at k = 1 is row
        // 3's AMAT[8], and the entry to the right is AMAT[11].
        h += (g * P1[i] + P[i]) * s.AMAT[(i - 1) * MB + 1];
        for (int k = 1; k < MB; ++k) {
            // The entry (i, i-k) is read from row i-k at offset k, so the band holds only one
            // triangle; the bounds keep the first and last rows inside the matrix.
            if (i - k >= 1) h += (g * P1[i - k] + P[i - k]) * s.AMAT[(i - k - 1) * MB + k + 1];
            if (i + k <= s.NUMNP) h += (g * P1[i + k] + P[i + k]) * s.AMAT[(i - 1) * MB + k + 1];
        }
    }
    return h / (w * CONS2);
}

TEST(Discharges, SameArithmeticAsTheWrittenSums) {
    Model m = model(1);
    // heads of mixed magnitude, so that any other summation order rounds differently
    for (int i = 1; i <= m.mesh.NUMNP; ++i) {
        m.st.P[i] = std::pow(-3.1, i % 5) * (1.0 + 1.0 / (i + 6.0));
        m.st.P1[i] = 1e3 / (i * 7.3) - std::pow(0.37, i);
    }
    // Every node is prescribed, so every row is checked against its written sum.
    for (int i = 1; i <= m.mesh.NUMNP; ++i) m.st.KODE[i] = 1;
    for (const EquationStore& s :
         {restored(m, testing::band_store(m.mesh)), restored(m, testing::row_store(m.mesh))}) {
        for (const StepCase c : {StepCase{1, 0, false}, StepCase{3, 0, true}}) {
            std::vector<double> Q = m.st.Q;
            compute_discharges(s, m.st.KODE, m.st.P, m.st.P1, Q, c.ISTEP, c.ITHETA, m.mat.CONS2);
            const double w = c.crank_nicolson ? 2.0 : 1.0, g = c.crank_nicolson ? 1.0 : 0.0;
            // Exact equality: the same summation order must give the same bits.
            for (int i = 1; i <= m.mesh.NUMNP; ++i)
                EXPECT_EQ(Q[i], literal_discharge(s, i, m.st.P, m.st.P1, w, g, m.mat.CONS2))
                    << "NSOLV " << s.NSOLV << " ISTEP " << c.ISTEP << " node " << i;
        }
    }
}

// Steady confined flow along a horizontal strip between two prescribed
// heads: the linear head is the exact solution, and the end discharges are
// K x height x head drop / length, in at one end and out at the other.
TEST(Discharges, StripBetweenTwoHeadsGivesDarcyDischarge) {
    Model m;
    // Five node columns 2 apart and three rows 1 apart: a strip 8 long and 2 high.
    m.mesh = testing::grid(5, 3, 2.0, 1.0);
    m.mat = testing::materials(1, 3.0, 3.0, 0.3, 0.0);
    m.ctl = testing::controls(m.mesh, 0, 1);
    m.st = testing::state(m.mesh.NUMNP);
    for (int i = 1; i <= m.mesh.NUMNP; ++i) {
        // A gradient of 0.5 with conductivity 3 over height 2 gives 3 × 2 × 0.5 = 3 through each
        // end, the 1.5 expected at qin.
        m.st.P[i] = 10.0 - 0.5 * m.mesh.X[i];
        m.st.KODE[i] = (m.mesh.X[i] == 0.0 || m.mesh.X[i] == 8.0) ? 1 : 0;
    }
    for (const EquationStore& s :
         {restored(m, testing::band_store(m.mesh)), restored(m, testing::row_store(m.mesh))}) {
        std::vector<double> Q = m.st.Q;
        // ISTEP 0 and CONS2 1 make each end discharge the plain residual RHS + Σ A P.
        compute_discharges(s, m.st.KODE, m.st.P, m.st.P1, Q, 0, 0, 1.0);
        double qin = 0.0, qout = 0.0;
        for (int i = 1; i <= m.mesh.NUMNP; ++i) {
            if (m.mesh.X[i] == 0.0) qin += Q[i];
            if (m.mesh.X[i] == 8.0) qout += Q[i];
            if (m.st.KODE[i] == 1) continue;
            double r = 0.0; // the free nodes are in balance
            for (int j = 1; j <= m.mesh.NUMNP; ++j) r += testing::entry(s, i, j) * m.st.P[j];
            EXPECT_NEAR(r, 0.0, 1e-13);
        }
        EXPECT_NEAR(qin, 3.0 * 2.0 * 0.5, 1e-13);
        // The same 3 leaves through x = 8 and is counted negative.
        EXPECT_NEAR(qout, -3.0, 1e-13);
        EXPECT_NEAR(Q[1], 0.75, 1e-13); // an end node takes half of its one cell edge
    }
}

TEST(FluxTable, ThreeInflowAndFiveOutflowNodes) {
    // Index 0 is unused and nodes 1 to 10 follow. Zero and 1e-21 (nodes 3 and 6) are left out
    // while ±1e-19 are listed, which places the listing threshold between those magnitudes. Inflow
    // and outflow columns are paired row by row, and the extra outflow rows leave the left side
    // blank.
    const std::vector<double> Q = {0.0,   1.5,     -0.25, 0.0,   2e-3,  -1.0,
                                   1e-21, -3.5e-2, 1e-19, -12.0, -1e-19};
    const std::string text =
        testing::listing("flux_3_5.txt", [&](rec::OutChannel& u8) { print_flux_table(u8, 10, Q); });
    // Totals: 1.5 + 0.002 + 1e-19 = 1.502 in, -0.25 - 1 - 0.035 - 12 - 1e-19 = -13.285 out, net
    // -11.783.
    const std::string expected =
        "\n"
        "\n"
        "     ***  B O U N D A R Y   F L U X E S  I N F O R M A T I O N *** \n"
        "\n"
        "                 NODE           +Q                  NODE           -Q \n"
        "\n"
        "                   1    1.50000E+00                   2   -2.50000E-01\n"
        "                   4    2.00000E-03                   5   -1.00000E+00\n"
        "                   8    1.00000E-19                   7   -3.50000E-02\n"
        "                                                      9   -1.20000E+01\n"
        "                                                     10   -1.00000E-19\n"
        "\n"
        "  ===================================================================================="
        "================\n"
        "\n"
        "     TOTAL              1.50200E+00                       -1.32850E+01     TOTAL FLUXES "
        "=    -1.17830E+01\n"
        "\n"
        "\n";
    EXPECT_EQ(text, expected);
}

TEST(FluxTable, NothingAboveTheThresholdLeavesTheTotalsOnly) {
    // Both nonzero values lie just below the threshold. The header and rows disappear, and the
    // totals print 0.00000E+00, so unlisted nodes are left out of the totals too.
    const std::vector<double> Q = {0.0, 0.0, 9.99999e-21, -9.99999e-21};
    const std::string text =
        testing::listing("flux_none.txt", [&](rec::OutChannel& u8) { print_flux_table(u8, 3, Q); });
    EXPECT_EQ(text, "\n"
                    "  ===================================================================="
                    "================================\n"
                    "\n"
                    "     TOTAL              0.00000E+00                        0.00000E+00     "
                    "TOTAL FLUXES =     0.00000E+00\n"
                    "\n"
                    "\n");
}

TEST(FluxTable, HeaderRepeatsEveryFiftyLines) {
    std::vector<double> Q(1, 0.0);
    // 102 nodes with only node 7 flowing out gives 101 inflow rows, and the header is expected
    // before rows 1, 51 and 101.
    for (int i = 1; i <= 102; ++i) Q.push_back(i == 7 ? -1.0 : 1.0);
    const std::string text = testing::listing(
        "flux_long.txt", [&](rec::OutChannel& u8) { print_flux_table(u8, 102, Q); });
    std::vector<std::size_t> headers;
    const std::string title = "***  B O U N D A R Y";
    for (auto p = text.find(title); p != std::string::npos; p = text.find(title, p + 1))
        headers.push_back(p);
    ASSERT_EQ(headers.size(), 3u); // before lines 1, 51 and 101 of 101 inflow nodes
    // line 51 pairs the 51st inflow node (52, as node 7 flows out) with nothing
    const std::string after = text.substr(headers[1]);
    EXPECT_NE(after.find("\n                  52    1.00000E+00\n"), std::string::npos);
    // 101 inflows of 1 and one outflow of -1.
    EXPECT_NE(text.find("     TOTAL              1.01000E+02                       -1.00000E+00"),
              std::string::npos);
}

TEST(FluxTable, NonFiniteDischargeIsListedAsInflow) {
    // Node 1 is NaN. The test checks only that its number appears and that node 2 is still listed
    // as an outflow.
    const std::vector<double> Q = {0.0, std::nan(""), -1.0};
    const std::string text =
        testing::listing("flux_nan.txt", [&](rec::OutChannel& u8) { print_flux_table(u8, 2, Q); });
    EXPECT_NE(text.find("                   1"), std::string::npos);
    EXPECT_NE(text.find("                   2   -1.00000E+00"), std::string::npos);
}

TEST(NodalTable, FourNodesFillTheSecondLineWithEmptySlots) {
    const std::vector<double> P = {0.0, 2.5, -0.75, 0.0, 12.0};
    const std::vector<double> Y = {0.0, 1.0, 2.5, 4.0, -3.0};
    const std::vector<double> Q = {0.0, 0.0, 1.25e-3, -4.5, 0.0};
    const std::string text = testing::listing(
        "nodal_4.txt", [&](rec::OutChannel& u8) { print_nodal_table(u8, 4, 2, P, Y, Q); });
    const std::string title = "    NODE        HEAD    PRESS HEAD    DISCHARGE  ";
    const std::string expected =
        "\n\n" + title + title + title + "\n\n" +
        "         1  3.5000E+00  2.5000E+00  0.00000E+00           2  1.7500E+00 -7.5000E-01  "
        "1.25000E-03           3  4.0000E+00  0.0000E+00 -4.50000E+00\n"
        "         4  9.0000E+00  1.2000E+01  0.00000E+00           0  0.0000E+00  0.0000E+00  "
        "0.00000E+00           0  0.0000E+00  0.0000E+00  0.00000E+00\n";
    EXPECT_EQ(text, expected);
    // the horizontal plane has no elevation in the total head
    const std::string plane = testing::listing(
        "nodal_plane.txt", [&](rec::OutChannel& u8) { print_nodal_table(u8, 4, 0, P, Y, Q); });
    // With 0 as the third argument the head equals P, 2.5 for node 1.
    EXPECT_NE(plane.find("         1  2.5000E+00  2.5000E+00"), std::string::npos);
}

} // namespace
} // namespace seep
