/*
 * Checks compute_velocities against closed forms and against a term-by-term restatement of its
 * sums, and checks velocity_degree and the print_velocities listing. Each test builds a Model and
 * fills its pressure heads P, indexed from 1 with slot 0 unused. It then calls compute_velocities,
 * which fills VX and VY per element, and compares the results. The cases cover hydrostatic rest,
 * linear heads in plane, vertical and axisymmetric flow, a lone triangle, division by moisture
 * content under VELC, missing tables, elements with no material, the angle rules and the listing's
 * layout.
 */
#include "solver/results/velocities.hpp"
#include "tests/physics/physics_fixture.hpp"
#include "tests/solver_results/results_text.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace seep {
namespace {

// Everything compute_velocities reads, kept together so a test can adjust the mesh, materials or
// controls before the call.
struct Model {
    Mesh mesh;
    Materials mat;
    Controls ctl;
    std::vector<double> P;
};

// A 3 x 4 grid of quadrilaterals, one of them turned by an angle that the
// velocities ignore, and a triangle on the right side.
Model model(int iflow, int velc, double kx = 2.0, double kz = 0.5) {
    Model m;
    // The grid gives twelve nodes in six quadrilaterals. Node 13 and a triangle are added below,
    // making seven elements in all.
    m.mesh = testing::grid(3, 4, 1.0, 0.5, 2.0, -1.0);
    // These are the sine and cosine of 30 degrees for element 1; the tests still expect the same
    // flux there as in the other elements.
    m.mesh.SINA[1] = 0.5;
    m.mesh.COSA[1] = 0.8660254037844386;
    // Node 13 at (5, -0.75) is appended by hand, so NUMNP, X and Y are extended together.
    m.mesh.NUMNP = 13;
    m.mesh.X.push_back(5.0);
    m.mesh.Y.push_back(-0.75);
    // Repeating corner 10 in the fourth slot marks the cell as a triangle of nodes 9, 13 and 10;
    // literal_velocity tells triangles apart the same way.
    testing::add_cell(m.mesh, {9, 13, 10, 10});
    m.mat = testing::materials(1, kx, kz, 0.4, 0.0);
    m.ctl = testing::controls(m.mesh, iflow, 1);
    m.ctl.VELC = velc;
    // Heads for nodes 1 to 13 plus the unused slot 0; every test overwrites them.
    m.P.assign(14, 0.0);
    return m;
}

TEST(Velocities, HydrostaticColumnIsAtRest) {
    Model m = model(2, 1);
    // P = 5 - Y makes the total head P + Y equal 5 at every node. With IFLOW 2 the gravity term
    // then cancels the pressure gradient, and both components come out as exact zeros.
    for (int i = 1; i <= m.mesh.NUMNP; ++i) m.P[i] = 5.0 - m.mesh.Y[i];
    std::vector<double> VX, VY;
    compute_velocities(m.mesh, m.mat, m.ctl, m.P, VX, VY);
    // Seven elements plus slot 0; asserted so the loop below cannot read past the end.
    ASSERT_EQ(VX.size(), 8u);
    for (int e = 1; e <= m.mesh.NUMEL; ++e) {
        EXPECT_EQ(VX[e], 0.0) << e;
        EXPECT_EQ(VY[e], 0.0) << e;
        EXPECT_EQ(velocity_degree(VX[e], VY[e]), -90.0);
    }
}

struct LinearCase {
    const char* name;
    int iflow;
    double gx, gy; // head gradient
};

TEST(Velocities, LinearHeadGivesTheDarcyFlux) {
    const std::vector<LinearCase> cases = {
        {"horizontal plane", 0, -0.3, 0.8},
        {"vertical plane: gravity adds to the vertical gradient", 2, 0.25, -0.4},
        {"axisymmetric", 1, -1.0, 0.0},
    };
    for (const auto& c : cases) {
        Model m = model(c.iflow, 2);
        // Heads linear in X and Y have one uniform gradient, which every element reproduces to
        // rounding, whatever its shape.
        for (int i = 1; i <= m.mesh.NUMNP; ++i)
            m.P[i] = 1.0 + c.gx * m.mesh.X[i] + c.gy * m.mesh.Y[i];
        std::vector<double> VX, VY;
        compute_velocities(m.mesh, m.mat, m.ctl, m.P, VX, VY);
        // Vertical flux is -KZ times the head gradient, with gravity adding 1 whenever IFLOW is
        // nonzero. The vertical plane case gives -0.5 * (-0.4 + 1) = -0.3, and the horizontal one
        // -0.5 * 0.8 = -0.4. The horizontal flux is -KX * gx, e.g. -2 * -0.3 = 0.6.
        const double vy = -0.5 * (c.gy + (c.iflow != 0 ? 1.0 : 0.0));
        for (int e = 1; e <= m.mesh.NUMEL; ++e) {
            EXPECT_NEAR(VX[e], -2.0 * c.gx, 1e-14) << c.name << " element " << e;
            EXPECT_NEAR(VY[e], vy, 1e-14) << c.name << " element " << e;
        }
    }
}

TEST(Velocities, HeadVaryingAlongXOnlyPointsAlongX) {
    for (double g : {-0.5, 0.5}) {
        Model m = model(0, 1);
        for (int i = 1; i <= m.mesh.NUMNP; ++i) m.P[i] = 3.0 + g * m.mesh.X[i];
        std::vector<double> VX, VY;
        compute_velocities(m.mesh, m.mat, m.ctl, m.P, VX, VY);
        for (int e = 1; e <= m.mesh.NUMEL; ++e) {
            EXPECT_EQ(VY[e], 0.0);
            // A head rising with x (g = 0.5) drives flow towards -x, reported as 180 degrees; a
            // falling head gives 0.
            EXPECT_EQ(velocity_degree(VX[e], VY[e]), g < 0.0 ? 0.0 : 180.0);
        }
    }
}

TEST(Velocities, TriangleMatchesTheLinearTriangleGradient) {
    Model m;
    m.mesh = testing::empty_mesh({{0.0, 0.0}, {3.0, 0.5}, {1.0, 2.0}});
    testing::add_cell(m.mesh, {1, 2, 3, 3});
    m.mat = testing::materials(1, 1.5, 0.25, 0.4, 0.0);
    m.ctl = testing::controls(m.mesh, 0, 1);
    m.ctl.VELC = 1;
    // Slot 0 unused; the corners carry heads 2, -1 and 4.
    m.P = {0.0, 2.0, -1.0, 4.0};
    std::vector<double> VX, VY;
    compute_velocities(m.mesh, m.mat, m.ctl, m.P, VX, VY);
    // grad P = sum of P_a (b_a, c_a) / 2A
    const double x[3] = {0.0, 3.0, 1.0}, y[3] = {0.0, 0.5, 2.0}, p[3] = {2.0, -1.0, 4.0};
    // Twice the signed area: 3 * 2 - 1 * 0.5 = 5.5, positive since the corners run
    // counter-clockwise.
    const double twoA = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    double gx = 0.0, gy = 0.0;
    for (int a = 0; a < 3; ++a) {
        const int b = (a + 1) % 3, c = (a + 2) % 3;
        // Linear-triangle coefficients b_a = y_b - y_c and c_a = x_c - x_b, cycling through the
        // corners.
        gx += p[a] * (y[b] - y[c]) / twoA;
        gy += p[a] * (x[c] - x[b]) / twoA;
    }
    // VELC 1 and IFLOW 0 leave no moisture division and no gravity term, so the flux is just -K
    // times the gradient.
    EXPECT_NEAR(VX[1], -1.5 * gx, 1e-14);
    EXPECT_NEAR(VY[1], -0.25 * gy, 1e-14);
}

TEST(Velocities, MoistureContentDividesTheFluxWhenAsked) {
    for (int velc : {1, 2}) {
        Model m = model(0, velc);
        // ITABLE 0 makes the elements read the moisture, Kr and capacity tables set just below.
        m.ctl.ITABLE = 0;
        // Each table is a pair of rows: moisture contents 0.1 and 0.4 first, then the matching
        // heads -3 and 0 (or Kr 0 and 1). So P = -1.5 gives theta 0.25 and Kr 0.5.
        m.mat.PHTAB[1] = {{0.1, 0.4}, {-3.0, 0.0}};
        m.mat.KRTAB[1] = {{0.1, 0.4}, {0.0, 1.0}};
        m.mat.CAPTAB[1] = {{0.1, 0.4}, {0.1, 0.0}};
        // element 1 (nodes 1, 5, 6, 2) drained, element 6 (nodes 7, 11, 12, 8) saturated
        for (int i = 1; i <= m.mesh.NUMNP; ++i) m.P[i] = 1.0 + 0.1 * m.mesh.X[i];
        for (int i : {1, 2, 5, 6}) m.P[i] = -1.5 + 0.1 * m.mesh.X[i];
        std::vector<double> VX, VY;
        compute_velocities(m.mesh, m.mat, m.ctl, m.P, VX, VY);
        // Saturated Darcy flux for KX 2 and a head gradient of 0.1 along x.
        const double darcy = -2.0 * 0.1;
        EXPECT_NEAR(VX[6], darcy, 1e-14) << "saturated element: Darcy flux whatever VELC";
        // theta = 0.1 + (P + 3)/10 and Kr = (theta - 0.1)/0.3 at each drained corner
        double kr = 0.0, theta = 0.0;
        for (int i : {1, 2, 5, 6}) {
            const double t = 0.1 + (m.P[i] + 3.0) / 10.0;
            theta += t / 4.0;
            kr += (t - 0.1) / 0.3 / 4.0;
        }
        // VELC 1 reports the Darcy flux, so only the mean Kr scales it; VELC 2 also divides by the
        // mean moisture content.
        if (velc == 1) theta = 1.0;
        EXPECT_NEAR(VX[1], darcy * kr / theta, 1e-13) << "VELC " << velc;
        // Heads vary only along x and IFLOW is 0, so no vertical component arises.
        EXPECT_EQ(VY[1], 0.0);
    }
}

// One element's velocity written out term by term: centroid sums of P/n,
// corner Kr and theta/n in corner order, the triangle fan over the edges
// (n,1), (1,2), (2,3), (3,4) with the gravity term last inside the bracket.
std::pair<double, double> literal_velocity(const Model& m, int e) {
    // Slots 0 to 3 of an element's row are its corner nodes, and slot 4 is its material.
    const auto& kx = m.mesh.KX[e];
    const int n = kx[2] != kx[3] ? 4 : 3;
    const double dn = n;
    double Pc = 0.0, Xc = 0.0, Yc = 0.0, krs = 0.0, th = 0.0;
    for (int a = 0; a < n; ++a) {
        // Each term is divided by n before adding, the order the exact comparison needs; summing
        // first and dividing once can round differently.
        Pc += m.P[kx[a]] / dn;
        Xc += m.mesh.X[kx[a]] / dn;
        Yc += m.mesh.Y[kx[a]] / dn;
    }
    const auto& ph = m.mat.PHTAB[kx[4]];
    const auto& kr = m.mat.KRTAB[kx[4]];
    for (int a = 0; a < n; ++a) {
        const double p = m.P[kx[a]];
        // A non-negative head counts as saturated: Kr 1 and no moisture term. Theta thus sums only
        // the unsaturated corners, yet each is still divided by n.
        if (p >= 0.0) {
            krs += 1.0;
            continue;
        }
        // two-point tables: straight lines, extrapolated at both ends
        const double t = ph.first[0] + (p - ph.second[0]) * (ph.first[1] - ph.first[0]) /
                                           (ph.second[1] - ph.second[0]);
        const double k = kr.second[0] + (t - kr.first[0]) * (kr.second[1] - kr.second[0]) /
                                            (kr.first[1] - kr.first[0]);
        // Extrapolating below the table can give a negative Kr; it is cut to zero.
        krs += std::max(k, 0.0);
        th += t / dn;
    }
    const double krm = krs / dn;
    if (m.ctl.VELC == 1) th = 1.0;
    // All corners saturated leaves th at zero, and then no division takes place.
    if (th <= 1e-20) th = 1.0;
    const double kxx = m.mat.KX[kx[4]] * krm / th, kyy = m.mat.KZ[kx[4]] * krm / th;
    double Sa = 0.0, Sx = 0.0, Sy = 0.0;
    // The element is fanned into triangles from the centroid over each edge. A2 is twice the
    // signed area of (centroid, a, b), and each triangle's gradient is summed weighted by A2.
    // Dividing by the total Sa then gives the area-weighted mean gradient.
    for (int edge = 0; edge < n; ++edge) {
        // For edge 0 the wrap makes na the last corner, so the fan starts with edge (n, 1).
        const int na = kx[(edge + n - 1) % n], nb = kx[edge];
        const double Xa = m.mesh.X[na], Ya = m.mesh.Y[na], Pa = m.P[na];
        const double Xb = m.mesh.X[nb], Yb = m.mesh.Y[nb], Pb = m.P[nb];
        const double A2 = (Yc - Ya) * (Xb - Xa) - (Ya - Yb) * (Xa - Xc);
        Sa += A2;
        Sx -= kxx * ((Ya - Yb) * Pc + (Yb - Yc) * Pa + (Yc - Ya) * Pb);
        double by = (Xb - Xa) * Pc + (Xc - Xb) * Pa + (Xa - Xc) * Pb;
        // Gravity adds 1 to the vertical gradient, which is A2 in this triangle's weighted term.
        if (m.ctl.IFLOW != 0) by = by + A2;
        Sy -= kyy * by;
    }
    return {Sx / Sa, Sy / Sa};
}

TEST(Velocities, SameArithmeticAsTheWrittenSums) {
    for (int velc : {1, 2}) {
        for (int iflow : {0, 2}) {
            Model m = model(iflow, velc, 2.7, 0.31);
            m.ctl.ITABLE = 0;
            m.mat.PHTAB[1] = {{0.13, 0.41}, {-2.9, 0.0}};
            m.mat.KRTAB[1] = {{0.13, 0.41}, {0.0, 1.0}};
            m.mat.CAPTAB[1] = {{0.13, 0.41}, {0.1, 0.0}};
            // an uneven mesh and heads on both sides of zero
            for (int i = 1; i <= m.mesh.NUMNP; ++i) {
                // Deterministic shifts of up to 0.148 in x and 0.087 in y keep the quadrilaterals
                // irregular, and 0.9 sin(1.7 i) pushes heads across zero.
                m.mesh.X[i] += 0.037 * ((i * 7) % 5);
                m.mesh.Y[i] -= 0.029 * ((i * 3) % 4);
                m.P[i] = 0.7 - 0.43 * m.mesh.X[i] + 0.9 * std::sin(1.7 * i);
            }
            std::vector<double> VX, VY;
            compute_velocities(m.mesh, m.mat, m.ctl, m.P, VX, VY);
            for (int e = 1; e <= m.mesh.NUMEL; ++e) {
                const auto [vx, vy] = literal_velocity(m, e);
                // Exact equality: compute_velocities has to perform the same operations in the
                // same order as literal_velocity.
                EXPECT_EQ(VX[e], vx) << "VELC " << velc << " IFLOW " << iflow << " element " << e;
                EXPECT_EQ(VY[e], vy) << "VELC " << velc << " IFLOW " << iflow << " element " << e;
            }
        }
    }
}

TEST(Velocities, WithoutTablesANegativeHeadCountsAsSaturated) {
    // Every head here is below zero. Without tables each corner still counts as saturated, so the
    // flux stays the Darcy value -2 * 0.1.
    Model m = model(0, 2); // ITABLE = -1: no characteristic tables at all
    for (int i = 1; i <= m.mesh.NUMNP; ++i) m.P[i] = -4.0 + 0.1 * m.mesh.X[i];
    std::vector<double> VX, VY;
    compute_velocities(m.mesh, m.mat, m.ctl, m.P, VX, VY);
    for (int e = 1; e <= m.mesh.NUMEL; ++e) EXPECT_NEAR(VX[e], -2.0 * 0.1, 1e-14) << e;
}

TEST(Velocities, ElementsOutsideTheMaterialsHaveNone) {
    Model m = model(2, 1);
    // Material 0 lies below the first material, and 4 beyond NUMMAT.
    m.mesh.KX[2][4] = 0;
    m.mesh.KX[3][4] = 4; // beyond NUMMAT: no material data to read
    for (int i = 1; i <= m.mesh.NUMNP; ++i) m.P[i] = 2.0 * m.mesh.X[i];
    std::vector<double> VX, VY;
    compute_velocities(m.mesh, m.mat, m.ctl, m.P, VX, VY);
    for (int e : {2, 3}) {
        EXPECT_EQ(VX[e], 0.0);
        EXPECT_EQ(VY[e], 0.0);
    }
    // Element 1 keeps a nonzero flux from the gradient of 2 along x, so only the two altered
    // elements are zeroed.
    EXPECT_NE(VX[1], 0.0);
}

TEST(Velocities, DegreeRules) {
    struct Case {
        double vx, vy, degree;
    };
    // Angles follow atan2(vy, vx) in degrees, measured from +x counter-clockwise within (-180,
    // 180]. For example (-1, -1) gives -135 and (-1, 0) gives 180, while the zero vector is given
    // -90.
    const std::vector<Case> cases = {
        {0.0, 0.0, -90.0},    {0.0, 2.0, 90.0},     {1e-11, -3.0, -90.0}, {-1.0, 0.0, 180.0},
        {2.0, 1e-11, 0.0},    {-2.0, 1e-10, 180.0}, {1.0, 1.0, 45.0},     {-1.0, 1.0, 135.0},
        {-1.0, -1.0, -135.0}, {1.0, -1.0, -45.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(velocity_degree(c.vx, c.vy), c.degree, 1e-7) << c.vx << "," << c.vy;
}

TEST(VelocityListing, OddCountIsPaddedAndVelcZeroWritesNothing) {
    Controls ctl;
    ctl.TITLE = "SEEPAGE UNDER A DAM";
    ctl.VELC = 2;
    Mesh mesh;
    mesh.NUMEL = 3;
    // Slot 0 unused; element 1 flows 1.5e-3 along x, element 2 flows (-2, -2), and element 3 is a
    // zero vector.
    const std::vector<double> VX = {0.0, 1.5e-3, -2.0, 0.0}, VY = {0.0, 0.0, -2.0, 0.0};
    const std::string text = testing::listing("velocities.txt", [&](rec::OutChannel& u8) {
        print_velocities(u8, ctl, mesh, VX, VY, 12.5, 7);
    });
    // The title padded to 80 columns: 19 characters and 61 spaces.
    const std::string title = "SEEPAGE UNDER A DAM" + std::string(61, ' ');
    const std::string head = "     ELEM.       V(X)       V(Z)        VV      DEGREE(f)     ";
    // Two elements per row. Element 2's VV is its magnitude, sqrt(8) = 2.828, at -135 degrees.
    // Element 3 is paired with a padding entry numbered 0, whose degree shows 0.0 rather than the
    // -90 of a real zero vector.
    const std::string expected =
        "\n\n *** V E L O C I T Y    I N F O R M A T I O N  ***\n"
        "\n\n" +
        std::string(20, ' ') + title + "\n\n" +
        "                    TIME =   1.2500E+01     TIME STEP =       7VELC 1/2=    2\n"
        "\n"
        "\n\n" +
        head + head + "\n\n" +
        "          1    1.500E-03  0.000E+00  1.500E-03     0.0              2   -2.000E+00 "
        "-2.000E+00  2.828E+00  -135.0\n"
        "          3    0.000E+00  0.000E+00  0.000E+00   -90.0              0    0.000E+00  "
        "0.000E+00  0.000E+00     0.0\n";
    EXPECT_EQ(text, expected);

    // With VELC 0 nothing is written, not even the heading.
    ctl.VELC = 0;
    EXPECT_EQ(testing::listing(
                  "velocities_off.txt",
                  [&](rec::OutChannel& u8) { print_velocities(u8, ctl, mesh, VX, VY, 12.5, 7); }),
              "");
}

} // namespace
} // namespace seep
