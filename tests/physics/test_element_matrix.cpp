/*
 * Checks element_terms one element at a time: the conductance matrix S, and the gravity terms G
 * and capacity terms C held per sub-triangle. A triangle has one sub-triangle; a quadrilateral has
 * two, split along corners 1-3. one_element builds a single material-1 cell with every head at
 * 1.0, and terms resets the nodal properties before evaluating element 1. Each test compares one
 * kind of result with a closed form, a linear head, a rotation, storage times area, an unsaturated
 * corner or the centroid radius.
 */
#include "solver/physics/element_matrix.hpp"
#include "tests/physics/physics_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace seep {
namespace {

// props stays in the model so a test can read the KR, CM and THETA values the evaluation left
// behind.
struct Model {
    Mesh mesh;
    Materials mat;
    Controls ctl;
    NodalState st;
    NodalProps props;
};

// One element on the given corner points (a triangle when corner 4 repeats corner 3).
Model one_element(const std::vector<std::array<double, 2>>& xy, std::array<int, 4> corners,
                  int iflow, double kx = 1.0, double kz = 1.0, double angle = 0.0) {
    Model m;
    m.mesh = testing::empty_mesh(xy);
    testing::add_cell(m.mesh, corners, 1, angle);
    m.mat = testing::materials(1, kx, kz, 0.4, 1e-3);
    m.ctl = testing::controls(m.mesh, iflow, 1);
    m.st = testing::state(m.mesh.NUMNP, 1.0);
    size_props(m.props, m.mesh.NUMNP);
    return m;
}

ElementTerms terms(Model& m) {
    ElementTerms t;
    // Cleared before each evaluation so values from an earlier call on the same model cannot leak
    // in.
    reset_props(m.props);
    element_terms(1, m.mesh, m.mat, m.ctl, m.st, m.props, t);
    return t;
}

// Conductivity tensor turned by the angle from an explicit rotation R diag(kx, kz) R^T.
std::array<double, 3> tensor(double kx, double kz, double angle_deg) {
    const double a = angle_deg * 0.017453292522222223;
    const double R[2][2] = {{std::cos(a), -std::sin(a)}, {std::sin(a), std::cos(a)}};
    const double d[2] = {kx, kz};
    double K[2][2] = {};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < 2; ++k) K[r][c] += R[r][k] * d[k] * R[c][k];
    // Returned as KXX, KZZ and the cross term KXZ, indexed by the tests as K[0], K[1], K[2].
    return {K[0][0], K[1][1], K[0][1]};
}

struct TriangleCase {
    std::vector<std::array<double, 2>> xy;
    double kx, kz, angle;
};

// For a linear triangle S[a][b] = area x grad N_a' K grad N_b with constant gradients. The cases
// include anisotropy, rotation and a small, far-off element with conductivities near 1e-5.
TEST(ElementTerms, TriangleMatchesTheLinearTriangleStiffness) {
    const std::vector<TriangleCase> cases = {
        {{{0, 0}, {2, 0}, {0, 1}}, 1.0, 1.0, 0.0},
        {{{0, 0}, {2, 0}, {0, 1}}, 5.0, 0.5, 0.0},
        {{{1.5, -2}, {4, 0.25}, {-1, 3}}, 2.0, 0.25, 30.0},
        {{{10, 10}, {10.5, 10.1}, {10.2, 11}}, 1e-5, 3e-6, -65.0},
    };
    for (const auto& c : cases) {
        Model m = one_element(c.xy, {1, 2, 3, 3}, 2, c.kx, c.kz, c.angle);
        const ElementTerms t = terms(m);
        const auto K = tensor(c.kx, c.kz, c.angle);
        const auto& p = c.xy;
        // Twice the signed area; for the first case 2 x 1 - 0 x 0 = 2.
        const double twoA =
            (p[1][0] - p[0][0]) * (p[2][1] - p[0][1]) - (p[2][0] - p[0][0]) * (p[1][1] - p[0][1]);
        double gx[3], gz[3]; // shape-function gradients
        for (int a = 0; a < 3; ++a) {
            const auto& q = p[(a + 1) % 3];
            const auto& r = p[(a + 2) % 3];
            // Gradient of corner a's shape function from the opposite edge q-r; in the first case
            // corner 1 gets gx = (0 - 1) / 2 = -0.5 and gz = (0 - 2) / 2 = -1.
            gx[a] = (q[1] - r[1]) / twoA;
            gz[a] = (r[0] - q[0]) / twoA;
        }
        double scale = 0.0;
        // Tolerance relative to the largest diagonal, since the conductivities range from 5 down
        // to 3e-6.
        for (int a = 0; a < 3; ++a) scale = std::max(scale, std::abs(t.S[a][a]));
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) {
                const double expected = twoA / 2.0 *
                                        (K[0] * gx[a] * gx[b] + K[1] * gz[a] * gz[b] +
                                         K[2] * (gx[a] * gz[b] + gz[a] * gx[b]));
                EXPECT_NEAR(t.S[a][b], expected, 1e-12 * scale) << a << "," << b;
                EXPECT_EQ(t.S[a][b], t.S[b][a]);
            }
        // A triangle has one sub-triangle, and row and column 4 of S stay zero.
        EXPECT_EQ(t.ntri, 1);
        for (int a = 0; a < 4; ++a) {
            EXPECT_EQ(t.S[3][a], 0.0);
            EXPECT_EQ(t.S[a][3], 0.0);
        }
    }
}

// For a linear head h = gx x + gz z, h'Sh is the integral of grad h' K grad h:
// the element area times g'Kg, for any quadrilateral split along 1-3 (the
// signed areas of the two halves add up to the area even when 1-3 lies outside).
TEST(ElementTerms, QuadrilateralReproducesTheEnergyOfALinearHead) {
    const std::vector<std::vector<std::array<double, 2>>> quads = {
        {{0, 0}, {3, 0}, {3, 2}, {0, 2}},
        {{0, 0}, {4, 1}, {3.5, 3}, {-0.5, 2}},
        {{0, 0}, {2, 0}, {0.5, 0.5}, {0, 2}}, // non-convex: 1-3 runs inside, 2-4 outside
        {{0, 0}, {2, 1}, {4, 0}, {2, 3}},     // non-convex at corner 2: 1-3 runs outside
    };
    const double g[2] = {0.7, -1.3};
    for (const auto& xy : quads) {
        Model m = one_element(xy, {1, 2, 3, 4}, 2, 3.0, 0.5, 25.0);
        const ElementTerms t = terms(m);
        const auto K = tensor(3.0, 0.5, 25.0);
        // Shoelace area; the first quad, a 3 x 2 rectangle, gives 6.
        double area = 0.0;
        for (int a = 0; a < 4; ++a) {
            const auto& p = xy[a];
            const auto& q = xy[(a + 1) % 4];
            area += (p[0] * q[1] - q[0] * p[1]) / 2.0;
        }
        double h[4], hSh = 0.0;
        for (int a = 0; a < 4; ++a) h[a] = g[0] * xy[a][0] + g[1] * xy[a][1];
        for (int a = 0; a < 4; ++a) {
            double row = 0.0;
            for (int b = 0; b < 4; ++b) row += t.S[a][b] * 1.0;
            EXPECT_NEAR(row, 0.0, 1e-12); // a uniform head drives no flow
            for (int b = 0; b < 4; ++b) hSh += h[a] * t.S[a][b] * h[b];
        }
        // The cross term is counted twice, and h'Sh must equal the area times this for a constant
        // gradient.
        const double gKg = K[0] * g[0] * g[0] + K[1] * g[1] * g[1] + 2.0 * K[2] * g[0] * g[1];
        EXPECT_NEAR(hSh, area * gKg, 1e-12 * std::abs(area * gKg));
        EXPECT_EQ(t.ntri, 2);
    }
}

// The gravity terms summed over both sub-triangles must equal S times the corner elevations for
// IFLOW 1 and 2, and they sum to zero over the corners. IFLOW 0 must produce none.
TEST(ElementTerms, GravityIsTheConductanceAppliedToTheElevation) {
    const std::vector<std::array<double, 2>> xy = {{1, 0}, {4, 1}, {3.5, 3}, {1.5, 2}};
    for (int iflow : {1, 2}) {
        Model m = one_element(xy, {1, 2, 3, 4}, iflow, 2.0, 0.5, 40.0);
        const ElementTerms t = terms(m);
        double sum = 0.0;
        for (int a = 0; a < 4; ++a) {
            double SY = 0.0;
            for (int b = 0; b < 4; ++b) SY += t.S[a][b] * xy[b][1];
            const double G = t.G[0][a] + t.G[1][a];
            EXPECT_NEAR(G, SY, 1e-12) << "IFLOW " << iflow << " corner " << a + 1;
            sum += G;
        }
        EXPECT_NEAR(sum, 0.0, 1e-12);
        // Guards against the balance holding only because G is zero.
        EXPECT_NE(t.G[0][0], 0.0);
    }
    Model plane = one_element(xy, {1, 2, 3, 4}, 0, 2.0, 0.5, 40.0);
    const ElementTerms t = terms(plane);
    for (int k = 0; k < 2; ++k)
        for (int a = 0; a < 4; ++a) EXPECT_EQ(t.G[k][a], 0.0);
}

// A 90-degree turn must give the same S as exchanging K-X and K-Z; the looser 1e-8 tolerance
// allows for the rounded sine and cosine.
TEST(ElementTerms, AngleZeroAndNinetySwapTheConductivities) {
    const std::vector<std::array<double, 2>> xy = {{0, 0}, {2, 0}, {2, 1}, {0, 1}};
    Model turned = one_element(xy, {1, 2, 3, 4}, 2, 3.0, 1.0, 90.0);
    Model swapped = one_element(xy, {1, 2, 3, 4}, 2, 1.0, 3.0, 0.0);
    const ElementTerms a = terms(turned), b = terms(swapped);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.S[r][c], b.S[r][c], 1e-8);
    // angle 0: K-X along x, K-Z along z only; a rectangle has no cross term
    Model plain = one_element(xy, {1, 2, 3, 4}, 2, 3.0, 1.0, 0.0);
    const ElementTerms p = terms(plain);
    // head rising along x by 1 over the length 2: flux 3 x 1/2 through the height 1
    const double h[4] = {0.0, 1.0, 1.0, 0.0};
    double q1 = 0.0;
    for (int c = 0; c < 4; ++c) q1 += p.S[0][c] * h[c] + p.S[3][c] * h[c];
    EXPECT_NEAR(q1, -1.5, 1e-12);
}

// With all heads positive the element is saturated, so C over both sub-triangles adds up to Ss
// times the trapezoid area, (3 + 3.5) / 2 x 2 = 6.5.
TEST(ElementTerms, CapacityOfASaturatedElementIsStorageTimesArea) {
    const std::vector<std::array<double, 2>> quad = {{0, 0}, {3, 0}, {3.5, 2}, {0, 2}};
    Model m = one_element(quad, {1, 2, 3, 4}, 2);
    m.mat.Ss[1] = 2.5e-3;
    const ElementTerms t = terms(m);
    double sum = 0.0;
    for (int k = 0; k < 2; ++k)
        for (int a = 0; a < 4; ++a) sum += t.C[k][a];
    EXPECT_NEAR(sum, 1.0 * 2.5e-3 * 6.5, 1e-15);
    EXPECT_FALSE(t.unsaturated);

    // Triangle of area 3 with Ss 1e-3: each corner receives a third, 1e-3, and corner 4 nothing.
    Model tri = one_element({{0, 0}, {2, 0}, {0, 3}}, {1, 2, 3, 3}, 2);
    const ElementTerms tt = terms(tri);
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(tt.C[0][a], 1e-3 * 3.0 / 3.0, 1e-16);
    EXPECT_EQ(tt.C[0][3], 0.0);
}

// With tables on, corner 1 at head -5 lies halfway between -10 and 0, at water content 0.3. Its
// capacity comes from CAPTAB, 0.02, and the element is flagged unsaturated.
TEST(ElementTerms, OneUnsaturatedCornerRemovesTheSpecificStorage) {
    Model m = one_element({{0, 0}, {2, 0}, {0, 3}}, {1, 2, 3, 3}, 2);
    m.ctl.ITABLE = 0;
    m.mat.PHTAB[1] = {{0.2, 0.4}, {-10.0, 0.0}};
    m.mat.KRTAB[1] = {{0.2, 0.4}, {0.1, 1.0}};
    m.mat.CAPTAB[1] = {{0.2, 0.4}, {0.02, 0.02}};
    m.st.P = {0.0, -5.0, 1.0, 2.0}; // corner 1 unsaturated
    const ElementTerms t = terms(m);
    EXPECT_TRUE(t.unsaturated);
    // F = (0.02, 0, 0): area 3 over 12 times (2F1, F1, F1)
    EXPECT_NEAR(t.C[0][0], 3.0 / 12.0 * 0.04, 1e-16);
    EXPECT_NEAR(t.C[0][1], 3.0 / 12.0 * 0.02, 1e-16);
    EXPECT_NEAR(t.C[0][2], 3.0 / 12.0 * 0.02, 1e-16);
    // Kr: corner 1 at theta 0.3 has 0.55, the others 1: the mean scales S
    Model sat = one_element({{0, 0}, {2, 0}, {0, 3}}, {1, 2, 3, 3}, 2);
    const ElementTerms s = terms(sat);
    const double krm = (0.55 + 1.0 + 1.0) / 3.0;
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) EXPECT_NEAR(t.S[a][b], krm * s.S[a][b], 1e-14);
}

// Axisymmetric terms are the plane ones times the centroid radius, (2 + 5 + 2) / 3 = 3, for S, C
// and G alike.
TEST(ElementTerms, AxisymmetricTermsCarryTheCentroidRadius) {
    const std::vector<std::array<double, 2>> xy = {{2, 0}, {5, 0}, {2, 3}};
    Model plane = one_element(xy, {1, 2, 3, 3}, 2);
    Model axi = one_element(xy, {1, 2, 3, 3}, 1);
    const ElementTerms p = terms(plane), a = terms(axi);
    const double radius = 3.0;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(a.S[r][c], radius * p.S[r][c], 1e-14);
        EXPECT_NEAR(a.C[0][r], radius * p.C[0][r], 1e-16);
        EXPECT_NEAR(a.G[0][r], radius * p.G[0][r], 1e-14);
    }
}

// The element terms written out once more, operation by operation, for a
// rotated quadrilateral, plane and axisymmetric, saturated and partly
// unsaturated: every stored word
// must be bitwise the same (the upper triangle of S in corner order; the
// lower one mirrors it).
TEST(ElementTerms, ArithmeticFollowsTheFormulasWordForWord) {
    const std::vector<std::array<double, 2>> xy = {{1.3, 0.1}, {4.7, 0.9}, {3.9, 3.3}, {1.1, 2.7}};
    // Runs 0 to 2 are partly unsaturated and runs 3 to 5 saturated, each under IFLOW 0, 1 and 2.
    for (int run = 0; run < 6; ++run) {
        const int iflow = run % 3;
        const bool saturated = run >= 3;
        Model m = one_element(xy, {1, 2, 3, 4}, iflow, 2.7, 0.35, 63.0);
        m.mat.POROSITY[1] = 0.4;
        m.mat.Ss[1] = 3.3e-4;
        m.ctl.ITABLE = 0;
        m.mat.PHTAB[1] = {{0.11, 0.4}, {-7.0, 0.0}};
        m.mat.KRTAB[1] = {{0.11, 0.4}, {0.003, 1.0}};
        m.mat.CAPTAB[1] = {{0.11, 0.4}, {0.07, 0.0}};
        // Unsaturated runs put corners 1 and 3 below zero; index 0 of P is unused.
        m.st.P = saturated ? std::vector<double>{0.0, 1.7, 0.4, 0.0, 2.2}
                           : std::vector<double>{0.0, -1.7, 0.4, -3.1, 2.2};
        const ElementTerms t = terms(m);
        // The rewrite reads KR, CM and THETA as the evaluation left them, so only the element
        // arithmetic is compared.
        const NodalProps& pr = m.props;
        const double sa = m.mesh.SINA[1], ca = m.mesh.COSA[1];
        // The tensor is built from SINA and COSA as the mesh holds them, so its rounding matches.
        const double KXX = 2.7 * (ca * ca) + 0.35 * (sa * sa);
        const double KZZ = 2.7 * (sa * sa) + 0.35 * (ca * ca);
        const double KXZ = (2.7 - 0.35) * sa * ca;
        double S[4][4] = {}, G[2][4] = {}, C[2][4] = {};
        // Sub-triangles 1-2-3 and 1-3-4, zero-based here.
        const int tri[2][3] = {{0, 1, 2}, {0, 2, 3}};
        for (int k = 0; k < 2; ++k) {
            const int* l = tri[k];
            const double x[3] = {xy[l[0]][0], xy[l[1]][0], xy[l[2]][0]};
            const double z[3] = {xy[l[0]][1], xy[l[1]][1], xy[l[2]][1]};
            // b and c are the opposite-edge coordinate differences, the shape-function gradients
            // times D, where D is twice the signed area.
            const double b[3] = {z[1] - z[2], z[2] - z[0], z[0] - z[1]};
            const double c[3] = {x[2] - x[1], x[0] - x[2], x[1] - x[0]};
            const double D = (x[1] - x[0]) * (z[2] - z[0]) - (x[0] - x[2]) * (z[0] - z[1]);
            // IFLOW 1 weighs each sub-triangle by its centroid radius; other values weigh by 1.
            const double W = iflow == 1 ? (x[0] + x[1] + x[2]) / 3.0 : 1.0;
            const double KRM = (pr.KR[l[0] + 1] + pr.KR[l[1] + 1] + pr.KR[l[2] + 1]) / 3.0;
            double F[3];
            // Saturated runs add THETA x CONS1 x Ss / POROSITY to CM; unsaturated runs use CM
            // alone.
            for (int a = 0; a < 3; ++a)
                F[a] = saturated ? pr.CM[l[a] + 1] + 1.0 * pr.THETA[l[a] + 1] * m.mat.CONS1 *
                                                         m.mat.Ss[1] / m.mat.POROSITY[1]
                                 : pr.CM[l[a] + 1];
            for (int a = 0; a < 3; ++a) {
                // Only the upper triangle is accumulated, in corner order across both
                // sub-triangles, because the words are compared bitwise.
                for (int q = a; q < 3; ++q)
                    S[l[a]][l[q]] +=
                        KRM * W / (2 * D) *
                        (KXX * b[a] * b[q] + KZZ * c[a] * c[q] + KXZ * (b[a] * c[q] + c[a] * b[q]));
                if (iflow > 0) G[k][l[a]] = KRM * W / 2 * (KXZ * b[a] + KZZ * c[a]);
            }
            // Each corner takes (2 F_own + F_others) / 12 of the sub-triangle area D / 2, times W.
            C[k][l[0]] = W * (D / 2) / 12 * (2 * F[0] + F[1] + F[2]);
            C[k][l[1]] = W * (D / 2) / 12 * (2 * F[1] + F[0] + F[2]);
            C[k][l[2]] = W * (D / 2) / 12 * (2 * F[2] + F[0] + F[1]);
        }
        EXPECT_EQ(t.unsaturated, !saturated);
        for (int a = 0; a < 4; ++a) {
            for (int q = a; q < 4; ++q) {
                EXPECT_EQ(t.S[a][q], S[a][q]) << "IFLOW " << iflow << " S " << a << q;
                EXPECT_EQ(t.S[q][a], S[a][q]) << "IFLOW " << iflow << " S " << q << a;
            }
            for (int k = 0; k < 2; ++k) {
                EXPECT_EQ(t.G[k][a], G[k][a]) << "IFLOW " << iflow << " G " << k << a;
                EXPECT_EQ(t.C[k][a], C[k][a]) << "IFLOW " << iflow << " C " << k << a;
            }
        }
    }
}

} // namespace
} // namespace seep
