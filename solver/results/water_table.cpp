/*
 * Finds the water table on the vertical line x. For each element from 1 to NUMEL whose KX[e][4] is
 * positive, crossings collects the points where the line meets the element's edges, with P
 * interpolated linearly along each edge. water_table then looks only at the lowest and highest of
 * those points, places the level where P falls through zero between them, and keeps the highest
 * level over all elements.
 */
#include "solver/results/water_table.hpp"

#include <algorithm>

namespace seep {

namespace {

struct LinePoint {
    double y = 0.0, P = 0.0;
};

// Where the line crosses the element's edges (a vertical edge on the line
// gives both its ends).
std::vector<LinePoint> crossings(const Mesh& mesh, int e, const std::vector<double>& P, double x) {
    const auto& kx = mesh.KX[e];
    const int n = corner_count(kx);
    std::vector<LinePoint> out;
    for (int k = 0; k < n; ++k) {
        const int a = kx[k], b = kx[(k + 1) % n];
        const double xa = mesh.X[a], xb = mesh.X[b];
        if (xa == xb) {
            if (xa == x) out.insert(out.end(), {{mesh.Y[a], P[a]}, {mesh.Y[b], P[b]}});
            continue;
        }
        // Skips an edge whose ends lie strictly on one side of x. An end exactly on x makes the
        // product zero and is kept, so a corner on the line can appear twice, once from each edge.
        if ((xa - x) * (xb - x) > 0.0) continue;
        const double t = (x - xa) / (xb - xa);
        out.push_back({mesh.Y[a] + t * (mesh.Y[b] - mesh.Y[a]), P[a] + t * (P[b] - P[a])});
    }
    return out;
}

} // namespace

std::optional<double> water_table(const Mesh& mesh, const std::vector<double>& P, double x) {
    std::optional<double> top;
    for (int e = 1; e <= mesh.NUMEL; ++e) {
        if (mesh.KX[e][4] <= 0) continue;
        const std::vector<LinePoint> pts = crossings(mesh, e, P, x);
        if (pts.size() < 2) continue;
        const auto [lo, hi] =
            std::minmax_element(pts.begin(), pts.end(),
                                [](const LinePoint& a, const LinePoint& b) { return a.y < b.y; });
        if (!(lo->P >= 0.0 && hi->P <= 0.0 && lo->P != hi->P)) continue;
        // Linear zero of P between the two points: lo at y = 2 with P = 1 and hi at y = 4 with P =
        // -3 give y = 2 + 2 * 1 / 4 = 2.5.
        const double y = lo->y + (hi->y - lo->y) * lo->P / (lo->P - hi->P);
        if (!top || y > *top) top = y;
    }
    return top;
}

} // namespace seep
