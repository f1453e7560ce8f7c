/*
 * Finds the element that holds a point and the corner weights that interpolate nodal values there.
 * weights_in rejects elements with a corner number outside 1..NUMNP and points outside the
 * element's padded bounding box. It then computes barycentric weights in a triangle, or in a
 * quadrilateral finds local coordinates by Newton iteration and evaluates the bilinear shapes.
 * locate_point tries elements in number order and keeps the first that accepts. at_node puts
 * weight 1 on the node and takes the first element that uses it.
 */
#include "solver/observe/point_location.hpp"

#include <algorithm>
#include <cmath>

namespace obs {

namespace {

struct Corners {
    int n = 0;
    double x[4]{}, y[4]{};
    int node[4]{};
};

Corners corners(const seep::Mesh& mesh, int e) {
    Corners c;
    const auto& kx = mesh.KX[e];
    // Only the first corner_count slots are filled; the rest stay zero.
    c.n = seep::corner_count(kx);
    for (int a = 0; a < c.n; ++a) {
        c.node[a] = kx[a];
        c.x[a] = mesh.X[kx[a]];
        c.y[a] = mesh.Y[kx[a]];
    }
    return c;
}

bool corners_exist(const seep::Mesh& mesh, int e) {
    const auto& kx = mesh.KX[e];
    for (int a = 0; a < 4; ++a)
        if (kx[a] < 1 || kx[a] > mesh.NUMNP) return false;
    return true;
}

PointWeights triangle(const Corners& c, double x, double y, double tol) {
    const double det =
        (c.x[1] - c.x[0]) * (c.y[2] - c.y[0]) - (c.x[2] - c.x[0]) * (c.y[1] - c.y[0]);
    // A degenerate triangle holds no point.
    if (det == 0.0) return {};
    // Cramer's rule on the two edge vectors. With corners (0,0), (1,0), (0,1) and the point (0.25,
    // 0.25): det is 1, l1 and l2 are 0.25, and l0 is 0.5.
    const double l1 = ((x - c.x[0]) * (c.y[2] - c.y[0]) - (c.x[2] - c.x[0]) * (y - c.y[0])) / det;
    const double l2 = ((c.x[1] - c.x[0]) * (y - c.y[0]) - (x - c.x[0]) * (c.y[1] - c.y[0])) / det;
    const double l0 = 1.0 - l1 - l2;
    // Written as a negation, so any nan weight rejects the point.
    if (!(std::min({l0, l1, l2}) >= -tol)) return {};
    PointWeights w;
    w.count = 3;
    w.weights = {l0, l1, l2, 0.0};
    return w;
}

// Bilinear shape functions of corners (-1,-1), (1,-1), (1,1), (-1,1).
void shapes(double s, double t, double N[4], double Ns[4], double Nt[4]) {
    const double ss[4] = {-1, 1, 1, -1}, tt[4] = {-1, -1, 1, 1};
    for (int a = 0; a < 4; ++a) {
        N[a] = 0.25 * (1 + ss[a] * s) * (1 + tt[a] * t);
        Ns[a] = 0.25 * ss[a] * (1 + tt[a] * t);
        Nt[a] = 0.25 * tt[a] * (1 + ss[a] * s);
    }
}

PointWeights quadrilateral(const Corners& c, double x, double y, double tol) {
    double s = 0.0, t = 0.0, N[4], Ns[4], Nt[4];
    // Newton's method from the centre (0,0) solves x(s,t) = x and y(s,t) = y using the Jacobian [a
    // b; d e]. For the square (0,0), (1,0), (1,1), (0,1) and the point (0.75, 0.5) it ends at s =
    // 0.5, t = 0.
    for (int it = 0; it < 50; ++it) {
        shapes(s, t, N, Ns, Nt);
        double fx = -x, fy = -y, a = 0, b = 0, d = 0, e = 0;
        for (int k = 0; k < 4; ++k) {
            fx += N[k] * c.x[k];
            fy += N[k] * c.y[k];
            a += Ns[k] * c.x[k];
            b += Nt[k] * c.x[k];
            d += Ns[k] * c.y[k];
            e += Nt[k] * c.y[k];
        }
        const double det = a * e - b * d;
        if (det == 0.0) return {};
        const double ds = (e * fx - b * fy) / det, dt = (a * fy - d * fx) / det;
        s -= ds;
        t -= dt;
        if (std::abs(ds) + std::abs(dt) < 1e-14) break;
        // Gives up once the iterate strays far outside the element, so a distant point fails
        // early.
        if (std::abs(s) > 10 || std::abs(t) > 10) return {};
    }
    // Written to be false for nan, which no element holds.
    if (!(std::abs(s) <= 1 + 2 * tol && std::abs(t) <= 1 + 2 * tol)) return {};
    shapes(s, t, N, Ns, Nt);
    PointWeights w;
    w.count = 4;
    for (int a = 0; a < 4; ++a) w.weights[a] = N[a];
    return w;
}

} // namespace

PointWeights weights_in(const seep::Mesh& mesh, int element, double x, double y) {
    if (!corners_exist(mesh, element)) return {};
    const Corners c = corners(mesh, element);
    const auto [xlo, xhi] = std::minmax_element(c.x, c.x + c.n);
    const auto [ylo, yhi] = std::minmax_element(c.y, c.y + c.n);
    // The slack is 1e-9 of the box's larger side, e.g. 1e-8 for an element 10 wide.
    const double size = std::max(*xhi - *xlo, *yhi - *ylo);
    const double slack = 1e-9 * size;
    // Each test holds only for a number inside: a nan point lies in no element.
    const bool inside =
        x >= *xlo - slack && x <= *xhi + slack && y >= *ylo - slack && y <= *yhi + slack;
    if (!inside) return {};
    // The same relative 1e-9 becomes the tolerance on weights or local coordinates.
    PointWeights w = c.n == 3 ? triangle(c, x, y, 1e-9) : quadrilateral(c, x, y, 1e-9);
    if (w.count == 0) return {};
    w.element = element;
    for (int a = 0; a < c.n; ++a) w.nodes[a] = c.node[a];
    return w;
}

PointWeights locate_point(const seep::Mesh& mesh, double x, double y) {
    for (int e = 1; e <= mesh.NUMEL; ++e) {
        const PointWeights w = weights_in(mesh, e, x, y);
        if (w.element != 0) return w;
    }
    return {};
}

PointWeights at_node(const seep::Mesh& mesh, int node) {
    PointWeights w;
    w.count = 1;
    w.nodes[0] = node;
    w.weights[0] = 1.0;
    // The search stops at the first element with the node in any of its four slots; element stays
    // 0 when none has it.
    for (int e = 1; e <= mesh.NUMEL && w.element == 0; ++e)
        for (int a = 0; a < 4; ++a)
            if (mesh.KX[e][a] == node) w.element = e;
    return w;
}

} // namespace obs
