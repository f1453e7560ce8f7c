/*
 * Builds one element's terms by splitting it into linear triangles. element_terms reads the
 * corners and the material, evaluates every corner's nodal properties, and takes each corner's
 * storage coefficient. integrate_triangle then adds each sub-triangle's conductance into S and
 * writes its gravity and capacity shares into G and C. The conductivity tensor is rotated by the
 * element's angle first, and each sub-triangle uses the mean relative conductivity of its own
 * three corners.
 */
#include "solver/physics/element_matrix.hpp"

namespace seep {

namespace {

// Corners of the sub-triangles: (1, 2, 3) and, for a quadrilateral, (1, 3, 4).
constexpr int kTri[2][3] = {{0, 1, 2}, {0, 2, 3}};

struct Conductivity {
    double KXX, KZZ, KXZ;
};

Conductivity rotated_conductivity(int e, int m, const Mesh& mesh, const Materials& mat) {
    const double sa = mesh.SINA[e];
    const double ca = mesh.COSA[e];
    const double kx = mat.KX[m];
    const double kz = mat.KZ[m];
    // Rotates the principal conductivities by the element angle: with sa = 0 and ca = 1 the tensor
    // is diagonal (KX, KZ) and KXZ is 0.
    return {kx * (ca * ca) + kz * (sa * sa), kx * (sa * sa) + kz * (ca * ca), (kx - kz) * sa * ca};
}

void zero_terms(ElementTerms& t) {
    for (auto& row : t.S)
        for (double& v : row) v = 0.0;
    for (int k = 0; k < 2; ++k)
        for (int c = 0; c < 4; ++c) t.G[k][c] = t.C[k][c] = 0.0;
}

// Adds the terms of sub-triangle `tri`. Each pair of corners is computed once
// and stored in both halves of S, so that the band store, which keeps only
// the upper triangle, and the compressed rows, which keep both, receive
// bitwise equal couplings.
void integrate_triangle(int tri, const Mesh& mesh, const Conductivity& k, bool gravity,
                        bool axisymmetric, const NodalProps& props, const double F[4],
                        ElementTerms& t) {
    const int* loc = kTri[tri];
    const int ni = t.nodes[loc[0]], nj = t.nodes[loc[1]], nk = t.nodes[loc[2]];
    const double xi = mesh.X[ni], xj = mesh.X[nj], xk = mesh.X[nk];
    const double zi = mesh.Y[ni], zj = mesh.Y[nj], zk = mesh.Y[nk];
    const double b[3] = {zj - zk, zk - zi, zi - zj};
    const double c[3] = {xk - xj, xi - xk, xj - xi};
    // Twice the signed area of the sub-triangle, positive for counterclockwise corners; for (0,0),
    // (1,0), (0,1) it is 1.
    const double D = (xj - xi) * (zk - zi) - (xi - xk) * (zi - zj);
    const double W = axisymmetric ? (xi + xj + xk) / 3.0 : 1.0;
    const double KRM = (props.KR[ni] + props.KR[nj] + props.KR[nk]) / 3.0;

    // For that triangle with isotropic unit conductivity and KRM = W = 1, cond = 0.5, b = (-1, 1,
    // 0) and c = (-1, 0, 1). S then gains 1 on corner 1's diagonal and -0.5 towards each
    // neighbour, so every row sums to zero.
    const double cond = KRM * W / (2.0 * D);
    for (int a = 0; a < 3; ++a) {
        for (int q = a; q < 3; ++q) {
            const double v = cond * (k.KXX * b[a] * b[q] + k.KZZ * c[a] * c[q] +
                                     k.KXZ * (b[a] * c[q] + c[a] * b[q]));
            t.S[loc[a]][loc[q]] += v;
            if (q != a) t.S[loc[q]][loc[a]] += v;
        }
    }
    if (gravity) {
        const double grav = KRM * W / 2.0;
        for (int a = 0; a < 3; ++a) t.G[tri][loc[a]] = grav * (k.KXZ * b[a] + k.KZZ * c[a]);
    }
    // Consistent mass area/12, weighted 2:1:1 and scaled by the corners' storage coefficients;
    // with equal F the three shares add to W * area * F.
    const double mass = W * (D / 2.0) / 12.0;
    const double Fi = F[loc[0]], Fj = F[loc[1]], Fk = F[loc[2]];
    t.C[tri][loc[0]] = mass * (2.0 * Fi + Fj + Fk);
    t.C[tri][loc[1]] = mass * (2.0 * Fj + Fi + Fk);
    t.C[tri][loc[2]] = mass * (2.0 * Fk + Fi + Fj);
}

} // namespace

void element_terms(int e, const Mesh& mesh, const Materials& mat, const Controls& ctl,
                   const NodalState& state, NodalProps& props, ElementTerms& t) {
    const auto& kx = mesh.KX[e];
    const int m = kx[4];
    t.nodes = {kx[0], kx[1], kx[2], kx[3]};
    t.ncorner = corner_count(kx);
    t.ntri = t.ncorner == 4 ? 2 : 1;
    zero_terms(t);

    const Conductivity k = rotated_conductivity(e, m, mesh, mat);
    bool unsaturated = false;
    for (int c = 0; c < t.ncorner; ++c) {
        // every corner is evaluated: no short cut once one is unsaturated
        if (evaluate_node(t.nodes[c], m, mat, ctl, state, props)) unsaturated = true;
    }
    t.unsaturated = unsaturated;
    double F[4] = {0.0, 0.0, 0.0, 0.0};
    for (int c = 0; c < t.ncorner; ++c)
        F[c] = storage_coefficient(t.nodes[c], m, !unsaturated, mat, props);

    const bool gravity = ctl.IFLOW > 0;
    const bool axisymmetric = ctl.IFLOW == 1 || ctl.IFLOW == 3;
    for (int tri = 0; tri < t.ntri; ++tri)
        integrate_triangle(tri, mesh, k, gravity, axisymmetric, props, F, t);
}

} // namespace seep
