/*
 * Estimates an element's head gradient by splitting it into triangles from the centroid of its
 * corners. The gradient of each triangle is summed weighted by its doubled area, then divided by
 * the total, Sa.
 */
#include "solver/results/head_gradient.hpp"

namespace seep {

Gradient head_gradient(const Mesh& mesh, int element, const std::vector<double>& P, int IFLOW) {
    const auto& kx = mesh.KX[element];
    const int n = corner_count(kx);
    double Pc = 0.0, Xc = 0.0, Yc = 0.0;
    for (int a = 0; a < n; ++a) {
        Pc += P[kx[a]] / n;
        Xc += mesh.X[kx[a]] / n;
        Yc += mesh.Y[kx[a]] / n;
    }
    double Sa = 0.0, Sx = 0.0, Sy = 0.0;
    for (int edge = 0; edge < n; ++edge) {
        const int na = kx[edge == 0 ? n - 1 : edge - 1];
        const int nb = kx[edge];
        const double Xa = mesh.X[na], Ya = mesh.Y[na], Pa = P[na];
        const double Xb = mesh.X[nb], Yb = mesh.Y[nb], Pb = P[nb];
        // A2 is twice the signed area of the triangle formed by the centroid and corners a and b.
        const double A2 = (Yc - Ya) * (Xb - Xa) - (Ya - Yb) * (Xa - Xc);
        Sa += A2;
        Sx += (Ya - Yb) * Pc + (Yb - Yc) * Pa + (Yc - Ya) * Pb;
        // Adding A2 adds exactly 1 to dy after the division by Sa: the gradient of the elevation
        // Y.
        Sy += (Xb - Xa) * Pc + (Xc - Xb) * Pa + (Xa - Xc) * Pb + (IFLOW != 0 ? A2 : 0.0);
    }
    // An element of zero area gets a zero gradient instead of a division by zero.
    if (Sa == 0.0) return {};
    return {Sx / Sa, Sy / Sa};
}

} // namespace seep
